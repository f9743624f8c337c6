// Seams of the integral-equation solver: step 1 (QX_ITR0) and step 2 (QX_ITER).
#pragma once
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// Step 1, after the source planes are in the work file (records run.plan.work.sourceX/sourceY)
// and, for SBL = "INTL", the iterate slots of the kernel file are zero. Reads S, Sn and the
// sources, writes the initial approximation (kernel units 2 and 4) and the iteration state
// record (8192 characters). Uses run.config.SYB, run.S0, run.model (DX, DY, NX, NY), the
// workspace and both files. Writes its banner and its ANORM line.
void run_qx_itr0(SheetRun& run);

// Step 2: the iterations until |EPS| < run.config.EPS0 or the iteration count reaches
// run.config.IT_MAX, continuing from the stored iteration state record. Writes its banner and
// one line per pass.
void run_qx_iter(SheetRun& run);

}  // namespace sheet::engine
