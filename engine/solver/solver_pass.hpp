// One pass of the solver's iteration U' = χ0 + 𝒦(R·U) (QX_ITER, pass steps a to d).
#pragma once
#include "common/work_header.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/solver/solver_iteration.hpp"

namespace sheet::engine {

// Takes the iterate U of slot `from` (held in memory, see KernelFile), forms the spectra of
// R·U_x and R·U_y, applies the electric operator (units 34, 42 and 42, 50), adds the initial
// approximation χ0 and writes U' to the units of slot `into` (file and memory). The contrast R
// (kernel unit 1) and χ0 (units 2, 4) are read once per run (Workspace::solver_inputs), the
// spectra once at most (RunFiles::spectra). The components are formed side by side on two
// threads (RunOperator::store_sources, apply_both); the result is the same for every thread count.
// Returns Σ|U' − U|² and Σ|U'|², each summed over the x component, then the y component, and the
// two added. The slot `from` is only read, so a pass can be repeated.
PassSums run_solver_pass(const Model& m, RunFiles& files, Workspace& workspace, const IterateSlot& from,
                         const IterateSlot& into);

}  // namespace sheet::engine
