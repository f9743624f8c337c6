// Seam of the magnetic-dipole source fields (SYB = "MDIP").
#pragma once
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// Step 1 of a magnetic-dipole run, before the iterate slots are cleared and QX_ITR0 runs (also
// in a run restarted at step 1). Reads the moment planes from records run.plan.work.normalHx,
// normalHy, normalHz (left there by model input) and replaces them by the normal magnetic field
// at ZRECV; writes the normal electric field at the sheet to sourceX and sourceY. The dipole
// list (NS_DPL, IS_DPL, JS_DPL as grid cells, ZS_DPL), ZRECV, T, Snorm and the layered section
// are in run.model. The Hankel filter tables are in run.filters when the kernel step ran in
// this program run; otherwise the step builds them there. A dipole whose cell a later dipole of
// the list takes again is left out: model input kept the later one's moment there. Prints nothing.
void run_mdip_sources(SheetRun& run);

}  // namespace sheet::engine
