// One pass of the solver's iteration U' = χ0 + 𝒦(R·U) (QX_ITER, pass steps a to d).
#pragma once
#include "common/work_header.hpp"
#include "engine/run/run_state.hpp"
#include "engine/solver/solver_iteration.hpp"

namespace sheet::engine {

// Reads the iterate U of slot `from`, forms the spectra of R·U_x and R·U_y, applies the electric
// operator (units 34, 42 and 42, 50), adds the initial approximation χ0 and writes U' to the
// units of slot `into`. The contrast R (kernel unit 1) and χ0 (units 2, 4) are read once per run
// (SheetRun::solverInputs), the spectra once at most (SheetRun::spectra).
// Returns Σ|U' − U|² and Σ|U'|². The slot `from` is only read, so a pass can be repeated.
PassSums run_solver_pass(SheetRun& run, const IterateSlot& from, const IterateSlot& into);

}  // namespace sheet::engine
