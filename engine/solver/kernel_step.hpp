// Seam of the kernel step (QX_KERN).
#pragma once
#include "engine/kernel/kernel_setup.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// Called by the set-up phase when NBSTEP = 0, after the header record and the model tables,
// before the status word "   0". Receives the whole run: the model (grid, cell sizes DX, DY,
// period T, the layered section NLAYER/DZ/SIGMA with DZ(1) = DZ0, ZRECV), S0, the normal
// response, the open kernel file (run.kernelUnits(), unit length 4 NXY bytes, units of
// run.plan.kernel) and the workspace. Fills the kernel spectra (units 34..98) and leaves the Hankel
// filter tables in run.filters for the magnetic-dipole step of the same run. Writes its banner.
void run_kernel_step(SheetRun& run);

// The model values of the kernels with the background sheet `s0`: the run's S0 for the kernel
// spectra, the normal conductance for the normal fields of electric dipoles.
kernel::KernelModel kernel_model(const Model& m, float s0);

}  // namespace sheet::engine
