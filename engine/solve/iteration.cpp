#include "engine/solve/iteration.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/errors.hpp"
#include "common/number_text.hpp"
#include "engine/solve/grid_planes.hpp"

namespace sheet::engine {

namespace {

// A norm that is not finite makes every later pass meaningless: the iteration ends before anyone
// takes the pass, so that the last finite iterate stays the newest.
void require_finite_norm(float ANORM, const std::string& which) {
    if (!std::isfinite(ANORM))
        throw FatalError("<<<  The iteration diverged: the norm of " + which + " is not finite  >>>");
}

// A closing pass whose residual is more than twice the smallest one of the run: the restarted
// method cannot make the residual grow, so the operator is no longer solved in single
// precision, and later passes would make it worse.
void require_no_growth(const PassOutcome& pass, float smallest) {
    if (pass.ANORM > 2.0f * smallest)
        throw FatalError("<<<  The iteration diverged: the residual of iteration " + std::to_string(pass.IT) +
                         " grew to " + fmt::short_real(pass.ANORM) + " from " + fmt::short_real(smallest) + "  >>>");
}

std::span<const float> part(const std::vector<float>& a, Component c, std::size_t NXY) {
    return std::span<const float>(a).subspan(c == Component::x ? 0 : NXY, NXY);
}

fft::Source source_of(Component c) { return c == Component::x ? fft::Source::x : fft::Source::y; }

// The spectrum of g = w·E0 for one component (E0 y fastest).
void store_weighted_source(Convolution& op, const IterationGrid& grid, Component c, fft::ConstPlaneView E0,
                           std::span<const float> w) {
    GridPlanePair g(grid.NXY());
    copy_plane(E0, g.view());
    transpose(g.view(), grid.NY, grid.NX);
    scale(g.view(), w);
    op.store_source(source_of(c), g.view());
}

}  // namespace

KrylovVector solver_vector(std::size_t NXY) { return KrylovVector(2 * NXY); }

fft::PlaneView component(KrylovVector& v, Component c, std::size_t NXY) {
    const std::size_t first = c == Component::x ? 0 : NXY;
    return {std::span<float>(v.re).subspan(first, NXY), std::span<float>(v.im).subspan(first, NXY)};
}

fft::ConstPlaneView component(const KrylovVector& v, Component c, std::size_t NXY) {
    return {part(v.re, c, NXY), part(v.im, c, NXY)};
}

void apply_system(Convolution& op, std::span<const float> R, const KrylovVector& v, KrylovVector& y) {
    const std::size_t NXY = R.size();
    const fft::ConstPlaneView vx = component(v, Component::x, NXY), vy = component(v, Component::y, NXY);
    op.store_sources(R, vx, vy);
    op.apply_both(fft::tensor::electric_x, component(y, Component::x, NXY), fft::tensor::electric_y,
                  component(y, Component::y, NXY), [&](Component c) {
                      const fft::ConstPlaneView vc = c == Component::x ? vx : vy;
                      const fft::PlaneView yc = component(y, c, NXY);
                      for (std::size_t k = 0; k < vc.re.size(); ++k) {
                          yc.re[k] = vc.re[k] - yc.re[k];
                          yc.im[k] = vc.im[k] - yc.im[k];
                      }
                  });
}

InitialApproximation initial_approximation(Convolution& op, const IterationGrid& grid, fft::ConstPlaneView E0x,
                                           fft::ConstPlaneView E0y, std::span<const float> w) {
    store_weighted_source(op, grid, Component::x, E0x, w);
    store_weighted_source(op, grid, Component::y, E0y, w);
    InitialApproximation a{solver_vector(grid.NXY())};
    const fft::PlaneView chi0x = component(a.chi0, Component::x, grid.NXY());
    const fft::PlaneView chi0y = component(a.chi0, Component::y, grid.NXY());
    op.apply(fft::tensor::electric_x, chi0x, fft::IdentityTerm::x_source);
    op.apply(fft::tensor::electric_y, chi0y, fft::IdentityTerm::y_source);
    const double sum = sum_of_squares(chi0x) + sum_of_squares(chi0y);
    a.ANORM = sheet_norm(sum, grid.DX, grid.DY, grid.Snorm);
    require_finite_norm(a.ANORM, "the initial approximation");
    return a;
}

PassOutcome iterate(const IterationGrid& grid, const LinearOperator& A, const KrylovVector& chi0, KrylovVector& x,
                    PassOutcome newest, const IterationControls& controls, const IterationHooks& hooks) {
    KrylovVector r = solver_vector(grid.NXY());
    Gmres gmres(x.size(), gmres_restart(grid.NXY()));
    PassOutcome pass = newest;
    float smallest = INFINITY;  // the smallest residual of this call's closing passes
    for (;;) {
        A(x, r);
        residual_from_product(chi0, r);
        pass = assess_pass(pass.IT + 1, norm(r), norm(x), pass.ANORM, grid.DX, grid.DY, grid.Snorm);
        require_finite_norm(pass.ANORM, "iteration " + std::to_string(pass.IT));
        require_no_growth(pass, smallest);
        hooks.closing_pass(x, pass);
        smallest = std::min(smallest, pass.ANORM);
        if (converged(pass, controls.EPS0) || pass.IT + 1 >= controls.IT_MAX) return pass;
        gmres.cycle(A, x, r, [&](const CycleEstimate& estimate) {
            pass = assess_pass(pass.IT + 1, estimate.residual, estimate.solution, pass.ANORM, grid.DX, grid.DY,
                               grid.Snorm);
            require_finite_norm(pass.ANORM, "iteration " + std::to_string(pass.IT));
            hooks.pass(pass);
            // The last pass of IT_MAX is left for the closing pass.
            return !converged(pass, controls.EPS0) && pass.IT + 1 < controls.IT_MAX;
        });
    }
}

}  // namespace sheet::engine
