// A driver's run set up by hand, as the dialogue leaves it before the set-up or the restart.
#pragma once
#include <string>

#include "engine/run/run_state.hpp"

namespace sheet::engine::testing {

// What the driver does with a run's answers before the set-up or the restart: the deck, work and
// kernel files `name`.dat, `name`.wkf and `name`.wkg, the mode answer (as "intllocl") and the
// first step; the files opened.
void open_run(SheetRun& run, const std::string& name, const std::string& mode, int NBSTEP);

// open_run, then the screen map window and the set-up phase.
void set_up_run(SheetRun& run, const std::string& name, const std::string& mode, int NBSTEP);

}  // namespace sheet::engine::testing
