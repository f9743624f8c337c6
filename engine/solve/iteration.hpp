// The iteration of the solver in memory: the unknown U of (I − 𝒦R)·U = χ0 as a vector, the
// application of the system operator, the initial approximation χ0 and restarted GMRES until
// EPS0 or IT_MAX. The modelling program persists what it yields (iterates, state record, screen
// lines) through the hooks; the engine core returns it.
#pragma once
#include <cstddef>
#include <functional>
#include <span>

#include "engine/solve/convolution.hpp"
#include "engine/solve/krylov.hpp"
#include "engine/solve/pass_assessment.hpp"

namespace sheet::engine {

// The grid of the iteration and its reference conductance Snorm, that of the operator.
struct IterationGrid {
    int NX = 0, NY = 0;
    float DX = 0.0f, DY = 0.0f;
    float Snorm = 0.0f;
    std::size_t NXY() const { return static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY); }
};

// A vector of the solver's unknown: the x component in its first NXY values, the y component
// in the next NXY, each x fastest.
KrylovVector solver_vector(std::size_t NXY);
fft::PlaneView component(KrylovVector& v, Component c, std::size_t NXY);
fft::ConstPlaneView component(const KrylovVector& v, Component c, std::size_t NXY);

// y := v − 𝒦(R·v) with the contrast R (x fastest): forms the spectra of R·v_x and R·v_y and
// applies the electric operator (units 34, 42 and 42, 50), the two components side by side
// (Convolution::store_sources, apply_both); the result is the same for every thread count.
void apply_system(Convolution& op, std::span<const float> R, const KrylovVector& v, KrylovVector& y);

// The initial approximation χ0 = g + 𝒦(g) of the source g = w·E0, w = 1 − Sn/S (x fastest),
// E0x and E0y the normal electric field at the sheet (y fastest), and its norm ANORM. A norm that
// is not finite throws FatalError.
struct InitialApproximation {
    KrylovVector chi0;
    float ANORM = 0.0f;
};
InitialApproximation initial_approximation(Convolution& op, const IterationGrid& grid, fft::ConstPlaneView E0x,
                                           fft::ConstPlaneView E0y, std::span<const float> w);

struct IterationControls {
    float EPS0 = 0.0f;
    int IT_MAX = 0;
};

// What the iteration reports as it goes: each pass inside a GMRES cycle, and each closing pass
// (the residual of the iterate itself, computed afresh) with its iterate.
struct IterationHooks {
    std::function<void(const PassOutcome&)> pass;
    std::function<void(const KrylovVector& x, const PassOutcome&)> closing_pass;
};

// Restarted GMRES (cycles of gmres_restart(NXY) passes) on (I − 𝒦R)·U = χ0 from the iterate x, whose pass was `newest` (IT and
// ANORM are used; IT = −1 before the first pass), until |EPS| < EPS0 at a closing pass or the
// pass IT_MAX − 1. Leaves the last closing pass's iterate in x and returns the last pass. A norm
// that is not finite, or a closing pass whose residual grew past twice the smallest of this
// call's closing passes, throws FatalError before the hooks see the pass.
PassOutcome iterate(const IterationGrid& grid, const LinearOperator& A, const KrylovVector& chi0, KrylovVector& x,
                    PassOutcome newest, const IterationControls& controls, const IterationHooks& hooks);

}  // namespace sheet::engine
