#include "batch/sheetbatch.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/answer_files.hpp"
#include "batch/job_folder.hpp"
#include "batch/period_distributor.hpp"
#include "batch/period_jobs.hpp"
#include "batch/period_run.hpp"
#include "batch/response_table.hpp"
#include "batch/scratch_files.hpp"
#include "batch/sweep_outputs.hpp"
#include "batch/sweep_setup.hpp"
#include "batch/sweep_stations.hpp"
#include "common/console.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "common/line_tracking_stream.hpp"
#include "common/name_field.hpp"
#include "common/output_file.hpp"
#include "diagram/respdiagram.hpp"
#include "engine/run/sheetmodel.hpp"

namespace sheet::batch {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void response_file_error(const std::string& report, std::string_view ending) {
    throw FatalError(report + "\n" + std::string(ending));
}

// The response file, opened under a temporary name before the first period, so that a name
// that cannot be written ends the sweep before hours of runs and a sweep that fails leaves no
// table. A response file named as one of the sweep's inputs is refused.
OutputFile open_response_file(const SweepSetup& setup) {
    constexpr std::string_view kOpenError = "<<<  Wdata_File open error  >>>";
    const NameField name = response_file(setup);
    const std::vector<fs::path> inputs = sweep_inputs(setup);
    if (!input_named_as_output(name.name(), inputs).empty()) {
        response_file_error(" <<<  File= " + name.field() + " is an input of the sweep  >>>", kOpenError);
    }
    std::error_code ignored;
    if (fs::is_directory(name.name(), ignored)) {
        response_file_error(" <<<  File= " + name.field() + " is a folder  >>>", kOpenError);
    }
    try {
        return OutputFile(name.name());
    } catch (const std::runtime_error& error) {
        response_file_error(std::string(" <<<  ") + error.what() + "  >>>", kOpenError);
    }
}

PeriodResponse read_report(const std::string& name) {
    std::ifstream report;
    NameField field(NameField::kShortWidth, name);
    OPEN_DATA(report, field);
    return read_diagram_report(report, name);
}

// The response step. The " Period" lines go to the response file with the table: once the
// file is open it is where the driver's output goes, so the table starts with the periods it
// gathered.
void write_responses(OutputFile& out, int periods) {
    std::vector<PeriodResponse> responses;
    for (int i = 1; i <= periods; ++i) {
        responses.push_back(read_report(PeriodFiles(i).diagram_report));
        out.stream() << period_line(responses.back().T);
    }
    write_response_table(out.stream(), responses);
    try {
        out.commit();
    } catch (const std::runtime_error&) {
        NameField name(NameField::kShortWidth, out.final_path().string());
        response_file_error(" <<<  File= " + name.field() + " >>>", "<<<  Wdata_File write error  >>>");
    }
}

// A period that ran away from the driver, taken in list order: its screen, the files it
// carries, its result; a failed period ends the sweep as it would have ended it in place.
void take_outcome(Console& console, std::vector<PeriodResult>& results, PeriodOutcome&& outcome) {
    console.screen() << outcome.screen;
    console.screen().flush();
    write_carried_files(fs::current_path(), outcome.files);
    if (outcome.result) results.push_back(std::move(*outcome.result));
    if (outcome.end == PeriodEnd::Fatal) throw FatalError(outcome.message, outcome.status);
    if (outcome.end == PeriodEnd::Internal) throw std::runtime_error(outcome.message);
}

// Runs every period: one after another in the current folder, N at once in job processes, or
// on the ranks of a distributor.
std::vector<PeriodResult> run_periods(Console& console, const PeriodWork& work, const std::vector<float>& T,
                                      const SweepOptions& options, PeriodDistributor* distributor) {
    std::vector<PeriodResult> results;
    const CommitOutcome take = [&](PeriodOutcome&& outcome) { take_outcome(console, results, std::move(outcome)); };
    const int jobs = job_count(options.jobs, T.size());
    if (distributor != nullptr) {
        distributor->run(work, T, take);
    } else if (jobs > 1) {
        run_period_jobs(work, T, jobs, take);
    } else {
        for (std::size_t i = 0; i < T.size(); ++i) {
            if (auto result = run_period(work, static_cast<int>(i) + 1, T[i], console.screen())) {
                results.push_back(std::move(*result));
            }
        }
    }
    return results;
}

// The files of the sweep that the outputs of its options must not replace.
std::vector<fs::path> sweep_files(const SweepSetup& setup, const SweepOptions& options) {
    std::vector<fs::path> files = sweep_inputs(setup);
    files.emplace_back(response_file(setup).name());
    if (options.stations) files.push_back(*options.stations);
    return files;
}

// A note for a sweep whose EDI files will hold one frequency.
void note_single_frequency(Console& console, const SweepOptions& options, std::size_t periods) {
    if (options.edi_folder && periods == 1) {
        console.screen() << " <<<  Note: one period only: the EDI files hold one frequency, and some EDI readers "
                            "need two or more  >>>\n";
    }
}

void run_sweep(Console& console, const BatchSteps& steps, const SweepOptions& options, PeriodDistributor* distributor) {
    SweepSetup setup = ask_setup(console);
    const std::vector<float> T = read_periods(setup.PERIODS);
    OutputFile response = open_response_file(setup);
    check_sweep_outputs(options, sweep_files(setup, options));
    const std::optional<std::vector<Station>> stations = sweep_stations(options, setup);
    note_single_frequency(console, options, T.size());
    const PeriodWork work{steps, setup, wants_period_results(options) ? result_step(stations) : ResultStep()};
    const std::vector<PeriodResult> results = run_periods(console, work, T, options, distributor);
    write_responses(response, static_cast<int>(T.size()));
    // After the sweep, the EDI files and the table from the list of PeriodResult.
    write_sweep_outputs(options, results);
    remove_work_files();
}

}  // namespace

BatchSteps BatchSteps::standard() {
    return {engine::run_sheetmodel, [](std::istream& answers, std::ostream& screen) {
                diagram::run_respdiagram(answers, screen, diagram::DiagramVariant::batch());
            }};
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen) {
    run_sheetbatch(keyboard, screen, BatchSteps::standard());
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const BatchSteps& steps) {
    run_sheetbatch(keyboard, screen, steps, SweepOptions{});
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const SweepOptions& options) {
    run_sheetbatch(keyboard, screen, BatchSteps::standard(), options);
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const BatchSteps& steps,
                    const SweepOptions& options) {
    run_sheetbatch(keyboard, screen, steps, options, nullptr);
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const BatchSteps& steps, const SweepOptions& options,
                    PeriodDistributor* distributor) {
    LineTrackingStream tracked(screen);
    Console console(keyboard, tracked);
    try {
        run_sweep(console, steps, options, distributor);
    } catch (const FatalError&) {
        if (!tracked.at_line_start()) tracked << '\n';
        tracked.flush();
        throw;
    }
    tracked.flush();
}

}  // namespace sheet::batch
