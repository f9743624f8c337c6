// Seam of the output step (QX_OUPT).
#pragma once
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// Step 3, after the driver has written the report head to run.print. Synthesises E at the sheet
// and H at the receiver level from the newest iterate, writes them to the work file (records
// run.plan.work.totalEx ... totalHz) and prints the conductance map and the ten field maps to
// run.print with run.printWindow (PRINT_MAP of common/char_map.hpp). Writes its banner.
// In test mode it calls run_test_reference_hook (engine/test_mode.hpp) for the map scales.
void run_qx_oupt(SheetRun& run);

}  // namespace sheet::engine
