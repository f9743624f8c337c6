// The driver of the modelling program: the entry, the dialogue, and the road of the run: which
// stages run, chosen by the first step NBSTEP and the status word the work file holds.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/char_map.hpp"
#include "common/console.hpp"
#include "common/errors.hpp"
#include "engine/run/dialogue.hpp"
#include "engine/run/run_header.hpp"
#include "engine/run/run_state.hpp"
#include "engine/run/run_steps.hpp"
#include "engine/run/setup_phase.hpp"
#include "engine/run/sheetmodel.hpp"
#include "engine/run/status_word.hpp"

namespace sheet::engine {

namespace {

constexpr int kScreenMapWidth = 25;
constexpr int kPrintMapWidth = 40;

// The print file's maps show every row; a report on the screen uses the screen window.
MapWindow print_window(const SheetRun& run) {
    if (run.report.print.is_screen()) return run.screen_window;
    MapWindow w = MAP_WINDOW(kPrintMapWidth, run.model.NX, run.model.NY);
    w.JMIN = 1;
    w.JMAX = run.model.NY;
    w.JSTEP = 1;
    return w;
}

// What a run does, stage by stage.
enum class Stage {
    kSetUp,            // the set-up phase (with the kernel step when NBSTEP = 0)
    kRestart,          // the run variables from the header record; none ends the run
    kRestartIfHeader,  // the same where there is a header record; none is no error
    kInitialApproximationStep,
    kIterationStep,
    kOutputStep,
    kSetUpUnfinished,  // a set-up that did not finish: start again from step 0
    kStepNumberError,
    kBackToModeQuestion,
};

// What the status word of the work file says about the run that wrote it.
enum class Found {
    kSetUpStarted,   // "  -1": a set-up that did not finish (killed in the kernel step, say)
    kSetUpFinished,  // "   0"
    kStepDone,       // a word that reads as an integer of at least 1: steps 1, 2 or 3 done
    kNoStep,         // a word that cannot be read, or an integer below 1
};

Found found_in(const StatusWord& status) {
    if (status.text == -1) return Found::kSetUpStarted;
    if (status.text == 0) return Found::kSetUpFinished;
    if (status.integer && *status.integer >= 1) return Found::kStepDone;
    return Found::kNoStep;
}

struct Road {
    int NBSTEP;
    std::optional<Found> found;  // empty: whatever the status word says
    std::vector<Stage> stages;
};

// The first row that matches the first step and the status word is the run's road.
const std::vector<Road>& roads() {
    using enum Stage;
    static const std::vector<Road> table{
        {-1, {}, {kSetUp, kInitialApproximationStep, kIterationStep, kOutputStep}},
        {0, {}, {kSetUp, kInitialApproximationStep, kIterationStep, kOutputStep}},
        {1, Found::kSetUpFinished, {kRestart, kInitialApproximationStep, kIterationStep, kOutputStep}},
        // Step 1 only follows a finished set-up; any other work file sends the dialogue back.
        {1, {}, {kRestartIfHeader, kBackToModeQuestion}},
        {2, Found::kSetUpStarted, {kSetUpUnfinished}},
        // The text "   0" is a positive integer word too: step 2 follows it.
        {2, Found::kSetUpFinished, {kRestart, kIterationStep, kOutputStep}},
        {2, Found::kStepDone, {kRestart, kIterationStep, kOutputStep}},
        {2, {}, {kRestart, kStepNumberError}},
        {3, Found::kSetUpStarted, {kSetUpUnfinished}},
        {3, {}, {kRestart, kOutputStep}},
    };
    return table;
}

const std::vector<Stage>& road_of(int NBSTEP, Found found) {
    for (const Road& road : roads())
        if (road.NBSTEP == NBSTEP && (!road.found || road.found == found)) return road.stages;
    throw std::logic_error("no road for NBSTEP " + std::to_string(NBSTEP));  // the dialogue checks -1..3
}

void restart_from_header(SheetRun& run, const WorkHeader& header) {
    restart_run(run, header);
    run.report.window = print_window(run);
}

// Runs one stage; false sends the dialogue back to the mode question.
bool run_stage(SheetRun& run, Stage stage) {
    switch (stage) {
        case Stage::kSetUp:
            run_setup_phase(run);
            run.report.window = print_window(run);
            return true;
        case Stage::kRestart:
        case Stage::kRestartIfHeader:
            if (const std::optional<WorkHeader> header = read_header(run.files.work))
                restart_from_header(run, *header);
            else if (stage == Stage::kRestart)
                no_header_error(run.files.work);
            return true;
        case Stage::kInitialApproximationStep:
            run_initial_approximation_step(run);
            return true;
        case Stage::kIterationStep:
            run_iteration_step(run);
            return true;
        case Stage::kOutputStep:
            run_output_step(run);
            return true;
        case Stage::kSetUpUnfinished:
            throw FatalError("<<<  The set-up of " + run.files.work.name +
                             " did not finish: start the run again from step 0  >>>");
        case Stage::kStepNumberError:
            step_number_error(run.console);
        case Stage::kBackToModeQuestion:
            return false;
    }
    return false;
}

// The stages of the run's road in their order; false sends the dialogue back to the mode question.
bool run_road(SheetRun& run) {
    const Found found = found_in(read_status_word(run.files.work.store()));
    for (Stage stage : road_of(run.config.NBSTEP, found))
        if (!run_stage(run, stage)) return false;
    return true;
}

void run_dialogue_and_steps(SheetRun& run, const Mesh& mesh) {
    ask_file_names(run);
    do {
        ask_mode(run);
        ask_first_step(run);
        check_run_memory(run, mesh.NX, mesh.NY);
        open_run_files(run);
        ask_iteration_limits(run);
        run.screen_window = MAP_WINDOW(kScreenMapWidth, mesh.NX, mesh.NY);
    } while (!run_road(run));
}

void run_modelling(Console& console) {
    write_banner(console);
    const Mesh mesh = ask_mesh(console);
    SheetRun run(console, mesh.NX, mesh.NY);
    try {
        run_dialogue_and_steps(run, mesh);
    } catch (...) {
        // A print file left empty by a failed run would block the rerun (print files must be new).
        run.report.print.abandon();
        throw;
    }
}

}  // namespace

void run_sheetmodel(std::istream& keyboard, std::ostream& screen) { run_on_console(keyboard, screen, run_modelling); }

void run_sheetmodel_showing_progress(std::istream& keyboard, std::ostream& screen, std::ostream& progress,
                                     std::chrono::milliseconds delay) {
    ProgressLine line(&progress, delay);
    run_on_console(keyboard, screen, line, run_modelling);
}

}  // namespace sheet::engine
