#include "batch/sheetbatch.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/answer_files.hpp"
#include "batch/period_list.hpp"
#include "batch/period_result.hpp"
#include "batch/response_table.hpp"
#include "batch/scratch_files.hpp"
#include "batch/sweep_outputs.hpp"
#include "common/console.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "common/name_field.hpp"
#include "common/line_tracking_stream.hpp"
#include "diagram/respdiagram.hpp"
#include "engine/dialogue.hpp"
#include "engine/sheetmodel.hpp"

namespace sheet::batch {

namespace {

constexpr std::string_view kBanner = "         THIN LAYER MODELING PROGRAM";
constexpr std::string_view kNotice =
    "      period sweep: X and Y runs, diagrams and one response table";

// The answers of the driver's own dialogue.
struct SweepSetup {
    engine::Mesh mesh;
    NameField DATAFN{NameField::kShortWidth};
    NameField PERIODS{NameField::kShortWidth};
    NameField PointFn{NameField::kShortWidth};
    NameField MT_RESFn{NameField::kShortWidth};
};

NameField ask_name(Console& console, std::string_view prompt)
{
    console.write("(/,A,$)", {prompt});
    return whole_name(console.readLine(), text_file_name(NameField::kShortWidth, ".dat"));
}

SweepSetup ask_setup(Console& console)
{
    console.write("(2/,A,2/)", {kBanner});
    console.write("(A)", {kNotice});
    SweepSetup s;
    console.write("(2/,A,$)", {" <<  Enter  3D_mesh NX, NY : "});
    console.read(s.mesh.NX, s.mesh.NY);
    engine::check_mesh(console, s.mesh.NX, s.mesh.NY);
    s.DATAFN = ask_name(console, " <<  Enter  DATAFN     [.dat] : ");
    ADD_EXT(s.DATAFN, ".dat");
    s.PERIODS = ask_name(console, " <<  Enter  PERIODS    [.dat] : ");
    ADD_EXT(s.PERIODS, ".dat");
    s.PointFn = ask_name(console, " <<  Enter  PointFn    [.dat] : ");
    ADD_EXT(s.PointFn, ".dat");
    s.MT_RESFn = ask_name(console, " <<  Enter  MT-RESFn   [.dat] : ");
    // A blank response-file name would fail only when the table is written, after every run of
    // the sweep: it is refused at once, with the report its opening gives (nothing is opened).
    if (s.MT_RESFn.isBlank()) {
        std::ofstream none;
        OPEN_WDATA(none, s.MT_RESFn);
    }
    return s;
}

std::vector<float> read_periods(NameField& name)
{
    std::ifstream list;
    OPEN_DATA(list, name);
    return read_period_list(list);
}

// Runs `step` with the existing answer file `name` as its keyboard.
void run_on_answer_file(const AnswerFileProcedure& step, const std::string& name, std::ostream& screen)
{
    std::ifstream answers = open_answer_file(name);
    step(answers, screen);
}

// The X and Y runs of the engine and the diagram step of one period.
void run_period(const BatchSteps& steps, const SweepSetup& setup, int i, float T, std::ostream& screen)
{
    const PeriodFiles files(i);
    EngineRun run{setup.mesh.NX, setup.mesh.NY, setup.DATAFN, T};

    create_answer_file(kTaskFile, engine_answers(run, files, Polarization::X));
    run_on_answer_file(steps.engine, kTaskFile, screen);
    remove_scratch_file(kTaskFile);

    create_answer_file(kTaskFile, engine_answers(run, files, Polarization::Y));
    replace_answer_file(kDiagFile, diagram_answers(files, setup.PointFn));
    run_on_answer_file(steps.engine, kTaskFile, screen);
    remove_scratch_file(kTaskFile);
    remove_scratch_file(kKernelFile);

    run_on_answer_file(steps.diagram, kDiagFile, screen);
    remove_scratch_file(kDiagFile);
}

PeriodResponse read_report(const std::string& name)
{
    std::ifstream report;
    NameField field(NameField::kShortWidth, name);
    OPEN_DATA(report, field);
    return read_diagram_report(report, name);
}

// The response step. The " Period" lines go to the response file with the table: once the
// file is open it is where the driver's output goes, so the table starts with the periods it
// gathered.
void write_responses(NameField& name, int periods)
{
    ADD_EXT(name, ".dat");
    std::ofstream out;
    OPEN_WDATA(out, name);
    std::vector<PeriodResponse> responses;
    for (int i = 1; i <= periods; ++i) {
        responses.push_back(read_report(PeriodFiles(i).diagram_report));
        out << period_line(responses.back().T);
    }
    write_response_table(out, responses);
    out.close();
    if (!out) {
        throw FatalError(" <<<  File= " + name.field() + " >>>\n<<<  Wdata_File write error  >>>");
    }
}

// The full-precision result of period i from its two work files, right after its diagram step.
PeriodResult period_result_of(const SweepSetup& setup, int i, float T)
{
    const PeriodFiles files(i);
    return period_result(NameField(NameField::kShortWidth, files.work_x),
                         NameField(NameField::kShortWidth, files.work_y), setup.PointFn, decimal_period(T));
}

// The files of the sweep that the outputs of its options must not replace.
std::vector<std::filesystem::path> sweep_files(const SweepSetup& setup)
{
    NameField response = setup.MT_RESFn;
    ADD_EXT(response, ".dat");
    return {setup.DATAFN.name(), setup.PERIODS.name(), setup.PointFn.name(), response.name()};
}

void run_sweep(Console& console, const BatchSteps& steps, const SweepOptions& options)
{
    SweepSetup setup = ask_setup(console);
    const std::vector<float> T = read_periods(setup.PERIODS);
    check_sweep_outputs(options, sweep_files(setup));
    std::vector<PeriodResult> results;
    for (std::size_t i = 0; i < T.size(); ++i) {
        run_period(steps, setup, static_cast<int>(i) + 1, T[i], console.screen());
        if (wants_period_results(options)) results.push_back(period_result_of(setup, static_cast<int>(i) + 1, T[i]));
    }
    write_responses(setup.MT_RESFn, static_cast<int>(T.size()));
    // After the sweep, the EDI files and the table from the list of PeriodResult.
    write_sweep_outputs(options, results);
    remove_work_files();
}

}  // namespace

BatchSteps BatchSteps::standard()
{
    return {engine::run_sheetmodel, [](std::istream& answers, std::ostream& screen) {
                diagram::run_respdiagram(answers, screen, diagram::DiagramVariant::batch());
            }};
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen)
{
    run_sheetbatch(keyboard, screen, BatchSteps::standard());
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const BatchSteps& steps)
{
    run_sheetbatch(keyboard, screen, steps, SweepOptions{});
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const SweepOptions& options)
{
    run_sheetbatch(keyboard, screen, BatchSteps::standard(), options);
}

void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const BatchSteps& steps, const SweepOptions& options)
{
    LineTrackingStream tracked(screen);
    Console console(keyboard, tracked);
    try {
        run_sweep(console, steps, options);
    } catch (const FatalError&) {
        if (!tracked.at_line_start()) tracked << '\n';
        tracked.flush();
        throw;
    }
    tracked.flush();
}

}  // namespace sheet::batch
