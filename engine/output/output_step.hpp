// Seam of the output step (QX_OUPT).
#pragma once
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/model/run_config.hpp"
#include "engine/model/set_up_values.hpp"

namespace sheet::engine {

// Step 3, after the driver has written the report head and the step's banner. Synthesises E at
// the sheet and H at the receiver level from the newest iterate of the work file's iteration
// state, writes them to the work file's total-field planes and prints the conductance map and the
// ten field maps to the report with its window (PRINT_MAP of common/char_map.hpp). In test mode
// it calls run_test_reference_hook (engine/sources/test_mode.hpp) for the map scales.
void run_output_step(const Model& m, const RunConfig& config, const SetUpValues& values, RunFiles& files,
                 Workspace& workspace, Report& report);

}  // namespace sheet::engine
