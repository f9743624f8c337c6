// One application of the solver's system operator: y = (I − 𝒦R)·v (QX_ITER's pass).
#pragma once
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/solver/krylov.hpp"

namespace sheet::engine {

// A vector of the solver's unknown: the x component in its first NXY values, the y component
// in the next NXY, each x fastest.
KrylovVector solver_vector(const Model& m);
fft::PlaneView component(KrylovVector& v, Component c, int NXY);
fft::ConstPlaneView component(const KrylovVector& v, Component c, int NXY);

// The contrast R (kernel unit 1) and χ0 (units 2, 4) as the run holds them, read from the
// kernel file on first use (Workspace::solver_inputs).
const SolverInputs& solver_inputs(const Model& m, const KernelFile& kernel, Workspace& workspace);

// y := v − 𝒦(R·v): forms the spectra of R·v_x and R·v_y and applies the electric operator
// (units 34, 42 and 42, 50), the two components side by side on two threads
// (RunOperator::store_sources, apply_both); the result is the same for every thread count.
void apply_system(const Model& m, RunFiles& files, Workspace& workspace, const KrylovVector& v, KrylovVector& y);

}  // namespace sheet::engine
