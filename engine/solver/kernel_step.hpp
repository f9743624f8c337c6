// Seam of the kernel step (QX_KERN).
#pragma once
#include "common/console.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"

namespace sheet::engine {

// Called by the set-up phase when NBSTEP = 0, after the header record and the model tables,
// before the status word "   0". Reads the model (grid, cell sizes DX, DY, period T, the layered
// section NLAYER/DZ/SIGMA with DZ(1) = DZ0, ZRECV, the normal conductance Snorm); writes the
// spectra of the operator of the uniform Snorm sheet over the layered section (units 34..98) and
// the fingerprint record to the open kernel file of `files` (unit length 4 NXY bytes) and leaves
// the Hankel filter tables in workspace.filters for the magnetic-dipole step of the same run.
// Writes the banner "   <<<   QX_KERN   >>>" first, then shows its parts done on the console's
// progress line.
void run_kernel_step(const Model& m, RunFiles& files, Workspace& workspace, Console& console);

}  // namespace sheet::engine
