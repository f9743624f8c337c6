/*
 * Solves the sheet's integral equation for one source on a prepared operator and turns the result
 * into field arrays. solve checks the model, its fit to the operator, the source and the controls
 * before anything is allocated. It then builds a Solve whose SolveWorkspace holds this call's
 * grid, spectra, convolution and contrast R. run forms an initial approximation, iterates on U
 * through the convolution, and synthesises total, normal and current fields from U. FatalError
 * from the engine leaves solve as Error.
 */
#include "engine/core/solve.hpp"

#include <cmath>

#include "engine/core/error.hpp"
#include "engine/core/normal_fields.hpp"
#include "engine/core/operator_parts.hpp"
#include "engine/core/solve_workspace.hpp"
#include "engine/fft/transpose.hpp"
#include "engine/solve/field_synthesis.hpp"
#include "engine/solve/iteration.hpp"

namespace sheet::core {

namespace {

using engine::Component;
using engine::GridPlane;
using engine::GridPlanePair;

// Exact equality of every member, so an earth rebuilt with slightly different floats does not fit.
bool same_earth(const LayeredEarth& a, const LayeredEarth& b) {
    return a.gap == b.gap && a.thickness == b.thickness && a.conductivity == b.conductivity;
}

// Cell sizes are compared as exact floats.
bool same_grid(const Grid& a, const Grid& b) { return a.NX == b.NX && a.NY == b.NY && a.DX == b.DX && a.DY == b.DY; }

// Model planes are y fastest, and the engine wants x fastest. A copy is transposed, with NY given
// as the row count of the source layout.
GridPlane x_fastest(const std::vector<float>& plane, const Grid& g) {
    GridPlane out = plane;
    fft::transpose_in_place(out, static_cast<std::size_t>(g.NY), static_cast<std::size_t>(g.NX));
    return out;
}

// Sizes come from re, so im must be at least as long.
GridValues values_of(const GridPlanePair& p) {
    GridValues v(p.re.size());
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = {p.re[k], p.im[k]};
    return v;
}

// Both arrays share the model's y-fastest order, so the cell product needs no reindexing.
GridValues current_density(const std::vector<float>& S, const GridValues& E) {
    GridValues J(E.size());
    for (std::size_t k = 0; k < J.size(); ++k) J[k] = S[k] * E[k];
    return J;
}

Progress progress_of(const engine::PassOutcome& pass) { return {pass.IT, pass.ANORM, pass.SNORM, pass.EPS, pass.R}; }

// The solve itself, on an operator whose model fits; the engine's faults come out as FatalError.
class Solve {
public:
    // space_ is built from op and m before the reference members below, which alias its parts.
    Solve(Operator::Parts& op, const Model& m) : op_(op), m_(m), space_(op, m) {}

    // The normal planes are formed twice, for the initial approximation and for the fields, so
    // that the iteration, whose Krylov vectors are most of a run's memory, does not hold them.
    Fields run(const Source& source, const Controls& controls, const Observer& observer) {
        // Starts at zero and is overwritten in place by iterate.
        engine::KrylovVector U = engine::solver_vector(grid_.NXY());
        const engine::PassOutcome last = iterate(initial_approximation(source), controls, observer, U);
        Fields f = fields(normal_planes(op_, source), U);
        // IT counts from 0, so a last pass with IT 4 means 5 passes.
        f.passes = last.IT + 1;
        f.error = last.EPS;
        f.converged = engine::converged(last, controls.EPS0);
        // The factor from R_ is taken in double and narrowed afterwards. For 3200 S against Snorm
        // 20 S it is about 80, so EPS 1e-4 gives a bound near 8e-3.
        f.error_bound = static_cast<float>(last.EPS * engine::error_amplification(R_));
        return f;
    }

private:
    // The normal planes are local, so they are released before the iteration starts.
    engine::InitialApproximation initial_approximation(const Source& source) {
        const NormalPlanes normal = normal_planes(op_, source);
        GridPlane w = x_fastest(m_.S, m_.grid);
        // The result is written into w, which is also the S input, so w holds the weight from S
        // and Sn afterwards.
        engine::source_weight(w, x_fastest(m_.Sn, m_.grid), w);
        return engine::initial_approximation(convolution_, grid_, normal.Ex.view(), normal.Ey.view(), w);
    }

    // The iteration from U = 0; U becomes the last closing pass's iterate.
    engine::PassOutcome iterate(const engine::InitialApproximation& a, const Controls& controls,
                                const Observer& observer, engine::KrylovVector& U) {
        // Each application of the system also raises the operator's pass count.
        const engine::LinearOperator A = [&](const engine::KrylovVector& v, engine::KrylovVector& y) {
            engine::apply_system(convolution_, R_, v, y);
            ++op_.passes;
        };
        // An empty observer is skipped. Anything the observer throws leaves through iterate and
        // solve unchanged.
        const auto report = [&](const engine::PassOutcome& pass) {
            if (observer) observer(progress_of(pass));
        };
        // Both hooks only report progress; the second ignores the vector it is given.
        const engine::IterationHooks hooks{
            report, [&](const engine::KrylovVector&, const engine::PassOutcome& p) { report(p); }};
        engine::PassOutcome start;
        // Starts at −1, so the first pass is reported as 0.
        start.IT = -1;
        start.ANORM = a.ANORM;
        return engine::iterate(grid_, A, a.chi0, U, start, {controls.EPS0, controls.IT_MAX}, hooks);
    }

    // The normal planes are formed again here, so the fields are built from fresh copies.
    Fields fields(const NormalPlanes& normal, const engine::KrylovVector& U) {
        Fields f;
        f.grid = m_.grid;
        f.period = op_.period;
        f.receiver_level = m_.receiver_level;
        f.Ex =
            values_of(engine::total_electric_field(grid_, normal.Ex.view(), component(U, Component::x), m_.S, m_.Sn));
        f.Ey =
            values_of(engine::total_electric_field(grid_, normal.Ey.view(), component(U, Component::y), m_.S, m_.Sn));
        // The magnetic fields below get no U, so they rely on what this call leaves in
        // convolution_. It must stay before the loop.
        engine::store_sheet_current(convolution_, grid_, normal.Ex.view(), normal.Ey.view(), U, m_.S, m_.Sn, R_);
        // These pointers pair by index with kMagneticComponents, so all three lists must keep the
        // same order.
        GridValues* H[] = {&f.Hx, &f.Hy, &f.Hz};
        const GridPlanePair* H0[] = {&normal.Hx, &normal.Hy, &normal.Hz};
        for (std::size_t k = 0; k < engine::kMagneticComponents.size(); ++k)
            *H[k] = values_of(
                engine::total_magnetic_field(convolution_, grid_, engine::kMagneticComponents[k], H0[k]->view()));
        // Uses the total fields, not the normal ones.
        f.Jx = current_density(m_.S, f.Ex);
        f.Jy = current_density(m_.S, f.Ey);
        f.Ex_normal = values_of(normal.Ex);
        f.Ey_normal = values_of(normal.Ey);
        f.Hx_normal = values_of(normal.Hx);
        f.Hy_normal = values_of(normal.Hy);
        f.Hz_normal = values_of(normal.Hz);
        return f;
    }

    fft::ConstPlaneView component(const engine::KrylovVector& U, Component c) const {
        return engine::component(U, c, grid_.NXY());
    }

    // The operator parts and the model are borrowed and must outlive the Solve.
    Operator::Parts& op_;
    const Model& m_;
    SolveWorkspace space_;
    // These must stay declared after space_, or they would bind to members that are not yet built.
    const engine::IterationGrid& grid_ = space_.grid;
    engine::Convolution& convolution_ = space_.convolution;
    const GridPlane& R_ = space_.R;
};

}  // namespace

// The member order in SolveWorkspace matters: convolution borrows spectra, product and work, so
// those are built first.
SolveWorkspace::SolveWorkspace(Operator::Parts& op, const Model& m)
    : grid{m.grid.NX, m.grid.NY, m.grid.DX, m.grid.DY, m.Snorm},
      spectra(op.spectra, op.shape),
      product(op.shape),
      work(op.shape),
      convolution(op.plan, spectra, product, work),
      R(grid.NXY()) {
    // Fills R with the contrast of S against Snorm, one value per cell.
    engine::sheet_contrast(m.S, m.grid.NX, m.grid.NY, m.Snorm, R);
}

void check_fit(const Model& operator_model, const Model& m) {
    // S and Sn are not compared, so one operator can serve many conductance maps.
    if (!same_grid(operator_model.grid, m.grid) || operator_model.Snorm != m.Snorm ||
        !same_earth(operator_model.earth, m.earth) || operator_model.receiver_level != m.receiver_level)
        throw Error(
            "<<<  Error: the model does not fit the operator: its grid, cell sizes, layered earth, Snorm and "
            "receiver level must be those the operator was made with  >>>");
}

void check_controls(const Controls& c) {
    // The negated test also rejects a NaN EPS0.
    if (!(c.EPS0 > 0.0f) || c.IT_MAX < 1) throw Error("<<<  Error: EPS0 must be above 0 and IT_MAX at least 1  >>>");
}

Fields solve(const Operator& op, const Model& model, const Source& source, const Controls& controls,
             const Observer& observer) {
    Operator::Parts& parts = OperatorAccess::parts(op);
    // All checks run before a workspace is allocated.
    check_model(model);
    check_fit(parts.model, model);
    check_source(source, model);
    check_controls(controls);
    try {
        Fields f = Solve(parts, model).run(source, controls, observer);
        // Only a solve that returned is counted.
        ++parts.solves;
        return f;
    } catch (const Error&) {
        throw;
    } catch (const FatalError& e) {
        throw Error(e.message());
    }
}

}  // namespace sheet::core
