/*
 * Prepares a run the way the driver does before the set-up or the restart: it names the deck, work
 * and kernel files from one base name, sets the modes and the first step, and opens the files;
 * set_up_run also adds the screen map window and runs the set-up phase.
 */
#include "run_fixture.hpp"

#include "engine/run/dialogue.hpp"
#include "engine/run/setup_phase.hpp"

namespace sheet::engine::testing {

namespace {
constexpr int kScreenMapWidth = 25;
}  // namespace

void open_run(SheetRun& run, const std::string& name, const std::string& mode, int NBSTEP) {
    run.config.DATAFN.assign(name + ".dat");
    run.config.WORKFN.assign(name + ".wkf");
    run.config.GKRNFN.assign(name + ".wkg");
    // The mode answer is the two four-letter answers written together, as "intllocl" or "extledip"
    // in the tests.
    const ModeAnswer m = parse_mode_answer(mode);
    run.config.set_modes(m.SBL, m.SYB);
    run.config.NBSTEP = NBSTEP;
    open_run_files(run);
}

void set_up_run(SheetRun& run, const std::string& name, const std::string& mode, int NBSTEP) {
    open_run(run, name, mode, NBSTEP);
    run.screen_window = MAP_WINDOW(kScreenMapWidth, run.model.NX, run.model.NY);
    run_setup_phase(run);
}

}  // namespace sheet::engine::testing
