#include "batch/sheetbatch.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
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
#include "batch/sweep_folder.hpp"
#include "batch/sweep_interrupt.hpp"
#include "batch/sweep_outputs.hpp"
#include "batch/sweep_progress.hpp"
#include "batch/sweep_setup.hpp"
#include "batch/sweep_stations.hpp"
#include "common/console.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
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

// The response file's place, checked before the first period, so that a name that cannot be
// written ends the sweep before hours of runs. A response file named as one of the sweep's
// inputs is refused. Nothing is created.
fs::path check_response_file(const SweepSetup& setup) {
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
        check_output_place(name.name());
    } catch (const std::runtime_error& error) {
        std::string reason = error.what();
        if (!reason.starts_with("cannot write ")) reason.insert(0, "cannot write ");
        response_file_error(" <<<  " + reason + "  >>>", kOpenError);
    }
    return name.name();
}

// The files every period keeps: its two engine reports and its diagram report.
std::vector<std::string> kept_files(int period) {
    const PeriodFiles files(period);
    return {files.report_x, files.report_y, files.diagram_report};
}

// Every output of the sweep, checked before the first period: the reports of every period, the
// response table, and the outputs of the options. None may be an input or another output.
OutputSet planned_outputs(const SweepSetup& setup, const SweepOptions& options,
                          const std::optional<std::vector<Station>>& stations, std::size_t periods) {
    OutputSet outputs;
    std::vector<fs::path> inputs = sweep_inputs(setup);
    if (options.stations) inputs.push_back(*options.stations);
    const auto add = [&](const fs::path& place) {
        try {
            outputs.add(place, inputs);
        } catch (const std::runtime_error& error) {
            throw FatalError(std::string(" <<<  ") + error.what() + "  >>>");
        }
    };
    add(check_response_file(setup));
    for (int i = 1; i <= static_cast<int>(periods); ++i) {
        for (const std::string& name : kept_files(i)) add(name);
    }
    // The point deck is checked even with stations: the response table is made at its points.
    const std::vector<PointTransfer> deck_points = deck_response_points(setup.PointFn, setup.mesh.NX, setup.mesh.NY);
    add_option_outputs(options, stations ? station_response_points(*stations, setup) : deck_points, inputs, outputs);
    add_kept_work_outputs(options, static_cast<int>(periods), inputs, outputs);
    return outputs;
}

PeriodResponse read_report(const std::string& name) {
    std::ifstream report;
    NameField field(NameField::kShortWidth, name);
    OPEN_DATA(report, field);
    return read_diagram_report(report, name);
}

// The response step, in the folder of the staged reports. The " Period" lines go before the
// table: the table starts with the periods it gathered.
std::string response_text(int periods) {
    std::ostringstream out;
    std::vector<PeriodResponse> responses;
    for (int i = 1; i <= periods; ++i) {
        responses.push_back(read_report(PeriodFiles(i).diagram_report));
        out << period_line(responses.back().T);
    }
    write_response_table(out, responses);
    return std::move(out).str();
}

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FatalError(" <<<  Cannot read " + file.string() + "  >>>");
    return {std::istreambuf_iterator<char>(in), {}};
}

// A period that ran away from the driver, taken in list order: its screen, the files it
// carries, its result; a failed period ends the sweep as it would have ended it in place.
void take_outcome(Console& console, const fs::path& staged, std::vector<PeriodResult>& results,
                  PeriodOutcome&& outcome) {
    console.screen() << outcome.screen;
    console.screen().flush();
    write_carried_files(staged, outcome.files);
    if (outcome.result) results.push_back(std::move(*outcome.result));
    if (outcome.end == PeriodEnd::Fatal) throw FatalError(outcome.message, outcome.status);
    if (outcome.end == PeriodEnd::Internal) throw std::runtime_error(outcome.message);
}

// Period i run in this process, in a job folder of its own; its kept files staged.
std::optional<PeriodResult> run_period_here(const PeriodWork& work, int i, float T, const SweepPlaces& places,
                                            std::ostream& screen) {
    const std::vector<JobInput> inputs{{work.setup.DATAFN.name(), {}}, {work.setup.PointFn.name(), {}}};
    const JobFolder folder(places.run, places.jobs, i, inputs);
    std::optional<PeriodResult> result;
    {
        const InFolder inside(folder.work());
        result = run_period(work, i, T, screen);
    }
    folder.move_into(places.staged, work.keep_work_files);
    return result;
}

// Runs every period: one after another in this process, N at once in job processes, or on the
// ranks of a distributor.
std::vector<PeriodResult> run_periods(Console& console, const PeriodWork& work, const std::vector<float>& T,
                                      const SweepOptions& options, const SweepPlaces& places,
                                      PeriodDistributor* distributor) {
    std::vector<PeriodResult> results;
    SweepProgress progress(std::cerr, standard_error_is_terminal(), static_cast<int>(T.size()));
    const CommitOutcome take = [&](PeriodOutcome&& outcome) {
        take_outcome(console, places.staged, results, std::move(outcome));
        progress.period_done();
    };
    const int jobs = job_count(options.jobs, T.size());
    if (distributor != nullptr) {
        distributor->run(work, T, take);
    } else if (jobs > 1) {
        run_period_jobs(work, T, jobs, places, take);
    } else {
        for (std::size_t i = 0; i < T.size(); ++i) {
            if (auto result = run_period_here(work, static_cast<int>(i) + 1, T[i], places, console.screen())) {
                results.push_back(std::move(*result));
            }
            progress.period_done();
        }
    }
    return results;
}

// The contents of the sweep's own outputs: the staged reports and the response table, and the
// staged work files when the options keep them.
void fill_sweep_outputs(OutputSet& outputs, const fs::path& response, const fs::path& staged, int periods,
                        const SweepOptions& options) {
    const InFolder inside(staged);
    outputs.set_contents(response, response_text(periods));
    for (int i = 1; i <= periods; ++i) {
        for (const std::string& name : kept_files(i)) outputs.set_contents(name, file_bytes(name));
        if (!options.keep_work) continue;
        for (const std::string& name : kept_work_files(i)) {
            outputs.set_contents_from(*options.keep_work / name, name);
        }
    }
}

void commit_outputs(OutputSet& outputs) {
    const SignalsHeld held;
    try {
        outputs.commit();
    } catch (const std::runtime_error& error) {
        throw FatalError(std::string(" <<<  ") + error.what() + "  >>>");
    }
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
    check_model_deck(setup);
    check_sweep_memory(setup, distributor != nullptr ? 1 : job_count(options.jobs, T.size()));
    const std::optional<std::vector<Station>> stations = sweep_stations(options, setup);
    note_single_frequency(console, options, T.size());
    const SweepLock lock(fs::current_path());
    remove_stale_sweep_folders(fs::current_path());
    OutputSet outputs = planned_outputs(setup, options, stations, T.size());
    const SweepFolder folder(fs::current_path());
    const SweepInterrupt interrupt(folder.path());
    const SweepPlaces places{fs::current_path(), folder.path(), folder.staged()};
    const PeriodWork work{steps, setup, wants_period_results(options) ? result_step(stations) : ResultStep(),
                          options.keep_work.has_value()};
    const std::vector<PeriodResult> results = run_periods(console, work, T, options, places, distributor);
    // After the sweep, the response table from the staged reports, the EDI files and the table
    // from the list of PeriodResult; then every output at once.
    fill_sweep_outputs(outputs, outputs.places().front(), places.staged, static_cast<int>(T.size()), options);
    fill_option_outputs(options, results, outputs);
    commit_outputs(outputs);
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
    run_on_console(keyboard, screen, [&](Console& console) { run_sweep(console, steps, options, distributor); });
}

}  // namespace sheet::batch
