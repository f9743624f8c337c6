/*
 * Gives the conductance gradient of a field function by one adjoint solve, and gives access to the
 * system operator itself. Callers pass grid arrays y fastest; these are turned x fastest for the
 * engine and turned back on return. Both public calls go through guarded, which checks the model
 * against the operator and rethrows other fatal errors as core::Error. Adjoint::run rebuilds the
 * solve's unknown U, forms a right-hand side from the electric weights and from the magnetic
 * weights carried back through the transposed magnetic convolution, iterates for λ, and sums each
 * cell's derivative terms. Each application of the system counts one pass on the operator parts.
 */
#include "engine/core/adjoint.hpp"

#include <algorithm>

#include "engine/core/error.hpp"
#include "engine/core/operator_parts.hpp"
#include "engine/core/solve_workspace.hpp"
#include "engine/solve/field_synthesis.hpp"
#include "engine/solve/grid_planes.hpp"
#include "engine/solve/pass_assessment.hpp"

namespace sheet::core {

namespace {

using engine::Component;
using engine::KrylovVector;

// A complex grid array (y fastest) as a plane x fastest; an empty array gives zeros.
engine::GridPlanePair x_fastest(const GridValues& v, const Grid& g) {
    // An empty array returns the plane as constructed; a non-empty one must hold NX·NY values. The
    // values are copied y fastest, then transpose reorders them x fastest.
    engine::GridPlanePair p(g.cells());
    if (v.empty()) return p;
    if (v.size() != g.cells()) throw Error("<<<  Error: a field array does not fit the grid  >>>");
    for (std::size_t k = 0; k < v.size(); ++k) {
        p.re[k] = v[k].real();
        p.im[k] = v[k].imag();
    }
    engine::transpose(p.view(), g.NY, g.NX);
    return p;
}

// A real grid array (y fastest) x fastest.
std::vector<double> x_fastest(std::span<const float> v, const Grid& g) {
    // Grid index i·NY + j moves to j·NX + i. For example, with NX = 2 and NY = 3, index 4 (i = 1,
    // j = 1) moves to 3. Nothing checks the size here, so v must hold NX·NY values.
    std::vector<double> out(v.size());
    for (int i = 0; i < g.NX; ++i)
        for (int j = 0; j < g.NY; ++j)
            out[static_cast<std::size_t>(j) * g.NX + i] = v[static_cast<std::size_t>(i) * g.NY + j];
    return out;
}

KrylovVector unknowns(const engine::GridPlanePair& x, const engine::GridPlanePair& y) {
    // The x plane fills the first n values of the vector and the y plane the next n, the layout
    // that component() reads back.
    const std::size_t n = x.re.size();
    KrylovVector v = engine::solver_vector(n);
    std::copy(x.re.begin(), x.re.end(), v.re.begin());
    std::copy(x.im.begin(), x.im.end(), v.im.begin());
    std::copy(y.re.begin(), y.re.end(), v.re.begin() + static_cast<std::ptrdiff_t>(n));
    std::copy(y.im.begin(), y.im.end(), v.im.begin() + static_cast<std::ptrdiff_t>(n));
    return v;
}

// 𝒦·v, both components.
KrylovVector electric_operator(engine::Convolution& op, const KrylovVector& v, std::size_t NXY) {
    KrylovVector u = engine::solver_vector(NXY);
    // v's two components are loaded as sources and convolved with the electric kernels into u's x
    // and y components; the callback does nothing.
    op.store_sources({}, engine::component(v, Component::x, NXY), engine::component(v, Component::y, NXY));
    op.apply_both(fft::tensor::electric_x, engine::component(u, Component::x, NXY), fft::tensor::electric_y,
                  engine::component(u, Component::y, NXY), [](Component) {});
    return u;
}

// y := (I − R𝒦)·v, the transposed system operator (𝒦 symmetric).
void apply_transposed_system(engine::Convolution& op, std::span<const float> R, const KrylovVector& v,
                             KrylovVector& y) {
    const std::size_t NXY = R.size();
    const KrylovVector u = electric_operator(op, v, NXY);
    // v holds 2·NXY values, so k % NXY finds the cell for either component. R multiplies after 𝒦
    // here, the order that makes this the transpose of I − 𝒦R.
    for (std::size_t k = 0; k < v.size(); ++k) {
        const float r = R[k % NXY];
        y.re[k] = v.re[k] - r * u.re[k];
        y.im[k] = v.im[k] - r * u.im[k];
    }
}

void reverse(fft::PlaneView p) {
    std::reverse(p.re.begin(), p.re.end());
    std::reverse(p.im.begin(), p.im.end());
}

// Σ over the magnetic components c of sign_c·𝒯_cᵀ·g_c (g_c x fastest): the weights of the sheet
// current. The transpose of a convolution with D(i − i') is the convolution with D(i' − i): the
// reversal of the grid (i → NX − 1 − i, j → NY − 1 − j, the reversal of the plane in either
// order), the convolution, and the reversal back.
KrylovVector current_weights(engine::Convolution& op, const engine::IterationGrid& grid,
                             const std::array<engine::GridPlanePair, 3>& g) {
    const std::size_t NXY = grid.NXY();
    KrylovVector w = engine::solver_vector(NXY);
    engine::GridPlanePair h(NXY), t(NXY);
    // The y source is loaded with zeros once; only the x source changes for each magnetic
    // component.
    op.store_source(fft::Source::y, engine::GridPlanePair(NXY).view());
    for (std::size_t c = 0; c < engine::kMagneticComponents.size(); ++c) {
        const engine::MagneticComponent& m = engine::kMagneticComponents[c];
        engine::copy_plane(g[c].view(), h.view());
        // Each weight plane is reversed before its convolution, and the summed result is reversed
        // once at the end; the reversals around the convolution make it the transposed operator.
        reverse(h.view());
        op.store_source(fft::Source::x, h.view());
        // The component's two unit columns pick the kernel for the x output and the y output;
        // apply takes the same unit twice.
        const int columns[] = {m.units.a, m.units.b};
        for (const Component out : {Component::x, Component::y}) {
            const int unit = columns[out == Component::x ? 0 : 1];
            op.apply({unit, unit}, t.view());
            const fft::PlaneView wc = engine::component(w, out, NXY);
            for (std::size_t k = 0; k < NXY; ++k) {
                // The contributions of all magnetic components add into w, each with its sign; g
                // holds one plane per entry of kMagneticComponents.
                wc.re[k] += m.sign * t.re[k];
                wc.im[k] += m.sign * t.im[k];
            }
        }
    }
    reverse(engine::component(w, Component::x, NXY));
    reverse(engine::component(w, Component::y, NXY));
    return w;
}

// The solve's unknown U from its fields: U = q·(E − E0·Sn/S), x fastest.
KrylovVector recovered_unknown(const Fields& f, const Model& m) {
    // Inverts E = U/q + E0·Sn/S for each component; dividing E0 by S/Sn subtracts E0·Sn/S.
    GridValues U[2];
    const GridValues* E[] = {&f.Ex, &f.Ey};
    const GridValues* E0[] = {&f.Ex_normal, &f.Ey_normal};
    for (int c = 0; c < 2; ++c) {
        U[c].resize(m.grid.cells());
        for (std::size_t k = 0; k < U[c].size(); ++k) {
            // q = 1 + S/Snorm for each cell; for example S = Snorm gives q = 2. The model arrays
            // and the fields are both y fastest, so k is the same cell in each.
            const float q = 1.0f + m.S[k] / m.Snorm;
            U[c][k] = ((*E[c])[k] - (*E0[c])[k] / (m.S[k] / m.Sn[k])) * q;
        }
    }
    return unknowns(x_fastest(U[0], m.grid), x_fastest(U[1], m.grid));
}

void check_fields(const Fields& f, const Operator& op) {
    const Grid& g = op.grid();
    // Fields fit when the grid sides and the period match the operator and the four electric
    // planes this code reads each hold NX·NY values.
    const GridValues* planes[] = {&f.Ex, &f.Ey, &f.Ex_normal, &f.Ey_normal};
    const bool fits =
        f.grid.NX == g.NX && f.grid.NY == g.NY && f.period == op.period() &&
        std::all_of(std::begin(planes), std::end(planes), [&](const GridValues* p) { return p->size() == g.cells(); });
    if (!fits) throw Error("<<<  Error: the fields are not those of a solve on this operator  >>>");
}

class Adjoint {
public:
    // Keeps the operator parts for the pass count, the model, and a SolveWorkspace built from
    // both, which supplies the iteration grid, the convolution and the per-cell R.
    Adjoint(Operator::Parts& op, const Model& m) : op_(op), m_(m), space_(op, m) {}

    ConductanceGradient run(const Fields& f, const FieldWeights& w, const Controls& controls, AdjointSystem system) {
        const engine::IterationGrid& grid = space_.grid;
        const std::size_t NXY = grid.NXY();
        const KrylovVector U = recovered_unknown(f, m_);
        const KrylovVector E0 = unknowns(x_fastest(f.Ex_normal, m_.grid), x_fastest(f.Ey_normal, m_.grid));
        const KrylovVector gE = unknowns(x_fastest(w.Ex, m_.grid), x_fastest(w.Ey, m_.grid));
        const KrylovVector hJ = current_weights(
            space_.convolution, grid, {x_fastest(w.Hx, m_.grid), x_fastest(w.Hy, m_.grid), x_fastest(w.Hz, m_.grid)});
        const std::vector<double> S = x_fastest(m_.S, m_.grid), Sn = x_fastest(m_.Sn, m_.grid);
        const double Sr = m_.Snorm;

        // The weights of U: b = gE/q + Snorm·R·hJ; the adjoint state λ solves Aᵀ·λ = b.
        KrylovVector b = engine::solver_vector(NXY);
        for (std::size_t k = 0; k < b.size(); ++k) {
            // The first NXY entries of b weight U's x component and the rest its y component; q
            // and r depend only on the cell.
            const std::size_t cell = k % NXY;
            const double q = 1.0 + S[cell] / Sr, r = Sr * space_.R[cell];
            b.re[k] = static_cast<float>(gE.re[k] / q + r * hJ.re[k]);
            b.im[k] = static_cast<float>(gE.im[k] / q + r * hJ.im[k]);
        }
        ConductanceGradient gradient;
        KrylovVector lambda = engine::solver_vector(NXY);
        const engine::PassOutcome last = solve_adjoint(b, controls, system, lambda);
        // start.IT is −1 before the first pass, so the passes made are the last IT plus one.
        gradient.passes = last.IT + 1;
        gradient.error = last.EPS;
        gradient.converged = engine::converged(last, controls.EPS0);
        // Turning λ's sign after the solve gives a gradient that a gradient check must reject.
        if (system == AdjointSystem::negated_for_tests)
            for (std::size_t k = 0; k < lambda.size(); ++k) lambda.re[k] = -lambda.re[k], lambda.im[k] = -lambda.im[k];
        // 𝒦 is symmetric, so applying the forward electric operator to λ gives 𝒦ᵀλ.
        const KrylovVector kappa = electric_operator(space_.convolution, lambda, NXY);  // 𝒦ᵀλ

        // dφ/dS = 2·Re Σ over the components of
        //   gE·∂E/∂S + hJ·∂J/∂S|U + (λ + κ)·∂(w·E0)/∂S + κ·∂R/∂S·U,
        // ∂E/∂S|U = −U/(q²·Snorm) − E0·Sn/S², ∂J/∂S|U = Snorm·Sn/S²·E0 + Snorm·R'·U,
        // ∂w/∂S = Sn/S², R' = 2·Snorm/(S + Snorm)².
        std::vector<double> dS(NXY, 0.0);
        // The x and y terms of a cell add into the same dS entry. dw = Sn/S² is ∂w/∂S for w = 1 −
        // Sn/S, and dR = ∂R/∂S; for example S = Snorm = 1 gives q = 2 and dR = 0.5.
        for (std::size_t k = 0; k < b.size(); ++k) {
            const std::size_t cell = k % NXY;
            const double s = S[cell], q = 1.0 + s / Sr, dw = Sn[cell] / (s * s);
            const double dR = 2.0 * Sr / ((s + Sr) * (s + Sr));
            const std::complex<double> u{U.re[k], U.im[k]}, e0{E0.re[k], E0.im[k]};
            const std::complex<double> l{lambda.re[k], lambda.im[k]}, kp{kappa.re[k], kappa.im[k]};
            const std::complex<double> ge{gE.re[k], gE.im[k]}, hj{hJ.re[k], hJ.im[k]};
            const std::complex<double> sum = ge * (-u / (q * q * Sr) - e0 * dw) + hj * (Sr * dw * e0 + Sr * dR * u) +
                                             (l + kp) * dw * e0 + kp * dR * u;
            dS[cell] += 2.0 * sum.real();
        }
        gradient.dS.resize(NXY);
        // dS is x fastest; this loop writes it back in grid order i·NY + j.
        for (int i = 0; i < grid.NX; ++i)
            for (int j = 0; j < grid.NY; ++j)
                gradient.dS[static_cast<std::size_t>(i) * grid.NY + j] = dS[static_cast<std::size_t>(j) * grid.NX + i];
        return gradient;
    }

    void apply(const KrylovVector& v, KrylovVector& y, bool transposed) {
        if (transposed)
            apply_transposed_system(space_.convolution, space_.R, v, y);
        else
            engine::apply_system(space_.convolution, space_.R, v, y);
        // Either form counts one pass on the operator parts, including each pass of the adjoint
        // iteration.
        ++op_.passes;
    }

private:
    engine::PassOutcome solve_adjoint(const KrylovVector& b, const Controls& controls, AdjointSystem system,
                                      KrylovVector& lambda) {
        // Only untransposed_for_tests iterates with the forward operator; transposed and
        // negated_for_tests both solve with Aᵀ.
        const bool transposed = system != AdjointSystem::untransposed_for_tests;
        const engine::LinearOperator A = [&](const KrylovVector& v, KrylovVector& y) { apply(v, y, transposed); };
        const engine::IterationGrid& grid = space_.grid;
        // The starting outcome gives the iteration the sheet-scaled norm of b, with IT = −1
        // because no pass has been made yet.
        engine::PassOutcome start;
        start.IT = -1;
        start.ANORM = engine::sheet_norm(engine::norm(b) * engine::norm(b), grid.DX, grid.DY, grid.Snorm);
        // The hooks do nothing, so the adjoint iteration reports nothing per pass.
        const engine::IterationHooks quiet{[](const engine::PassOutcome&) {},
                                           [](const KrylovVector&, const engine::PassOutcome&) {}};
        return engine::iterate(grid, A, b, lambda, start, {controls.EPS0, controls.IT_MAX}, quiet);
    }

    Operator::Parts& op_;
    const Model& m_;
    SolveWorkspace space_;
};

template <class Run>
auto guarded(const Operator& op, const Model& model, const Run& run) {
    // Checks the model and its fit to the operator's model before running. The Error clause must
    // come first: core::Error derives from FatalError, so it passes through unchanged, and any
    // other FatalError becomes a core::Error with the same message.
    Operator::Parts& parts = OperatorAccess::parts(op);
    check_model(model);
    check_fit(parts.model, model);
    try {
        return run(parts);
    } catch (const Error&) {
        throw;
    } catch (const FatalError& e) {
        throw Error(e.message());
    }
}

}  // namespace

ConductanceGradient conductance_gradient(const Operator& op, const Model& model, const Fields& fields,
                                         const FieldWeights& weights, const Controls& controls, AdjointSystem system) {
    // Controls and fields are checked before guarded checks the model.
    check_controls(controls);
    check_fields(fields, op);
    return guarded(op, model, [&](Operator::Parts& parts) {
        ConductanceGradient g = Adjoint(parts, model).run(fields, weights, controls, system);
        // solves is counted only after run returns, so a solve that throws is not counted.
        ++parts.solves;
        return g;
    });
}

std::vector<std::complex<float>> apply_system(const Operator& op, const Model& model,
                                              std::span<const std::complex<float>> v, bool transposed) {
    const Grid& g = model.grid;
    // v must hold both components, 2·NX·NY values, before it is split.
    if (v.size() != 2 * g.cells()) throw Error("<<<  Error: a vector of the unknowns holds 2·NX·NY values  >>>");
    return guarded(op, model, [&](Operator::Parts& parts) {
        // The x half and the y half of v are each y fastest. The result returns to grid order
        // through transpose with the sides in the opposite order to x_fastest.
        const GridValues vx(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(g.cells()));
        const GridValues vy(v.begin() + static_cast<std::ptrdiff_t>(g.cells()), v.end());
        KrylovVector y = engine::solver_vector(g.cells());
        Adjoint(parts, model).apply(unknowns(x_fastest(vx, g), x_fastest(vy, g)), y, transposed);
        std::vector<std::complex<float>> out(v.size());
        for (const Component c : {Component::x, Component::y}) {
            engine::GridPlanePair p(g.cells());
            engine::copy_plane(engine::component(y, c, g.cells()), p.view());
            engine::transpose(p.view(), g.NX, g.NY);
            const std::size_t first = c == Component::x ? 0 : g.cells();
            for (std::size_t k = 0; k < g.cells(); ++k) out[first + k] = {p.re[k], p.im[k]};
        }
        return out;
    });
}

}  // namespace sheet::core
