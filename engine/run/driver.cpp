// The driver of the modelling program: the entry, the dialogue and the steps in their order.
#include "common/char_map.hpp"
#include "common/console.hpp"
#include "common/errors.hpp"
#include "common/line_tracking_stream.hpp"
#include "engine/run/dialogue.hpp"
#include "engine/files/run_header.hpp"
#include "engine/run/run_state.hpp"
#include "engine/run/run_steps.hpp"
#include "engine/run/setup_phase.hpp"
#include "engine/run/sheetmodel.hpp"

namespace sheet::engine {

namespace {

constexpr int kScreenMapWidth = 25;
constexpr int kPrintMapWidth = 40;

// The print file's maps show every row; a report on the screen uses the screen window.
MapWindow print_window(const SheetRun& run) {
    if (run.print.isScreen()) return run.screenWindow;
    MapWindow w = MAP_WINDOW(kPrintMapWidth, run.model.NX, run.model.NY);
    w.JMIN = 1;
    w.JMAX = run.model.NY;
    w.JSTEP = 1;
    return w;
}

// The set-up phase of a new run, or the restart from the header record. False sends the dialogue
// back to the mode question: a step-1 run on a work file whose set-up did not finish (it may
// not have reached the header record yet; step 1 itself would go back for any such file).
bool set_up_or_restart(SheetRun& run) {
    if (run.params.NBSTEP <= 0) {
        run_setup_phase(run);
        return true;
    }
    // A run killed in its set-up (in the kernel step, say) left the status "  -1", which the
    // step-2 test would take for a large step number.
    if (run.params.NBSTEP >= 2 && set_up_started_only(run))
        throw FatalError("<<<  The set-up of " + run.workFileName +
                         " did not finish: start the run again from step 0  >>>");
    if (const std::optional<WorkHeader> header = read_header(run)) {
        restart_run(run, *header);
        return true;
    }
    if (run.params.NBSTEP == 1 && !set_up_finished(run)) return false;
    no_header_error(run);
}

void run_dialogue_and_steps(SheetRun& run, const Mesh& mesh) {
    ask_file_names(run);
    for (;;) {
        ask_mode(run);
        ask_first_step(run);
        open_run_files(run);
        ask_iteration_limits(run);
        run.screenWindow = MAP_WINDOW(kScreenMapWidth, mesh.NX, mesh.NY);
        if (!set_up_or_restart(run)) continue;
        run.printWindow = print_window(run);
        // A work file whose set-up did not finish sends the dialogue back to the mode question.
        if (run.params.NBSTEP <= 1 && !run_step1(run)) continue;
        if (run.params.NBSTEP <= 2) run_step2(run);
        run_step3(run);
        return;
    }
}

void run_modelling(Console& console) {
    write_banner(console);
    const Mesh mesh = ask_mesh(console);
    SheetRun run(console, mesh.NX, mesh.NY);
    try {
        run_dialogue_and_steps(run, mesh);
    } catch (...) {
        // A print file left empty by a failed run would block the rerun (print files must be new).
        run.print.abandon();
        throw;
    }
}

}  // namespace

void run_sheetmodel(std::istream& keyboard, std::ostream& screen) {
    // A fatal message must start on a line of its own, also right after a prompt.
    LineTrackingStream trackedScreen(screen);
    Console console(keyboard, trackedScreen);
    try {
        run_modelling(console);
    } catch (const FatalError&) {
        if (!trackedScreen.at_line_start()) trackedScreen << '\n';
        trackedScreen.flush();
        throw;
    }
    trackedScreen.flush();
}

}  // namespace sheet::engine
