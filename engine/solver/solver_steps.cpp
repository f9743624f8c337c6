#include "engine/solver/solver_steps.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/number_text.hpp"
#include "common/work_header.hpp"
#include "engine/fft/transpose.hpp"
#include "engine/solver/krylov.hpp"
#include "engine/solver/solver_iteration.hpp"
#include "engine/solver/solver_operator.hpp"
#include "engine/solver/solver_pass.hpp"
#include "engine/solver/solver_planes.hpp"
#include "engine/solver/solver_state.hpp"
#include "engine/sources/edip_sources.hpp"

namespace sheet::engine {

namespace {

// A norm that is not finite makes every later pass meaningless: the run ends before the state
// record takes it, so that the work file keeps the last finite iterate.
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

// The Krylov vectors of a cycle. 30 vectors of 16·NXY bytes and one more take 32 MB on the
// largest grid (256 × 256); on the ocean model (3000 S next to 1 S) cycles of 30 need 80 passes to
// EPS0 = 1e-6, cycles of 10 need 120.
constexpr int kRestart = 30;

void copy_plane(fft::ConstPlaneView from, fft::PlaneView to) {
    std::copy(from.re.begin(), from.re.end(), to.re.begin());
    std::copy(from.im.begin(), from.im.end(), to.im.begin());
}

// The parts the two solver steps work with, held for the helpers below.
class Solver {
public:
    Solver(const Model& m, const RunConfig& config, RunFiles& files, Workspace& workspace, Console& console)
        : m_(m), config_(config), files_(files), workspace_(workspace), console_(console) {}

    void initial_approximation() {
        console_.write("(3/,A,/)", {"   <<<   QX_ITR0   >>>"});
        const NormalElectricField E0(m_, config_, files_.work, workspace_);
        RunOperator op(files_, workspace_);
        const GridPlane w = read_source_weight();
        store_weighted_source(op, Component::x, E0, w);
        store_weighted_source(op, Component::y, E0, w);

        double sum = initial_component(op, fft::tensor::electric_x, fft::IdentityTerm::x_source, Component::x);
        sum += initial_component(op, fft::tensor::electric_y, fft::IdentityTerm::y_source, Component::y);
        const float ANORM = sheet_norm(sum, m_.DX, m_.DY, m_.Snorm);
        require_finite_norm(ANORM, "the initial approximation");

        workspace_.solver_inputs.reset();  // χ0 is new: the passes read it again
        write_iteration_state(files_.work, initial_slots(files_.kernel.plan(), ANORM), kIterationStateLong);
        console_.write("('     0  ANORM=',1P,E10.4)", {ANORM});
    }

    void iterations() {
        console_.write("(3/,A,/)", {"   <<<   QX_ITER   >>>"});
        IterateSlots slots = read_iteration_state(files_.work);
        const KrylovVector chi0 = initial_approximation_vector();
        KrylovVector x = newest_iterate(slots[0]), r = solver_vector(m_);
        Gmres gmres(x.size(), kRestart);
        const LinearOperator A = [&](const KrylovVector& v, KrylovVector& y) {
            apply_system(m_, files_, workspace_, v, y);
        };
        PassOutcome pass;
        pass.IT = slots[0].iteration;
        pass.ANORM = slots[0].ANORM;
        float smallest = INFINITY;  // the smallest residual of this run's closing passes
        for (;;) {
            pass = closing_pass(A, chi0, x, r, pass, smallest, slots);
            smallest = std::min(smallest, pass.ANORM);
            if (converged(pass, config_.EPS0) || pass.IT + 1 >= config_.IT_MAX) break;
            gmres.cycle(A, x, r, [&](const CycleEstimate& estimate) {
                pass =
                    assess_pass(pass.IT + 1, estimate.residual, estimate.solution, pass.ANORM, m_.DX, m_.DY, m_.Snorm);
                require_finite_norm(pass.ANORM, "iteration " + std::to_string(pass.IT));
                show_pass(pass);
                // The last pass of IT_MAX is left for the closing pass.
                return !converged(pass, config_.EPS0) && pass.IT + 1 < config_.IT_MAX;
            });
        }
        if (!converged(pass, config_.EPS0))
            console_.screen() << not_converged_line(pass.IT, pass.EPS, config_.EPS0) << std::flush;
    }

private:
    // The closing pass of a cycle, after the pass `previous`: the residual r of the iterate x
    // itself, computed afresh; x goes to the oldest slot, which becomes the newest, and the state
    // record takes the pass. A norm that is not finite or a residual grown past twice `smallest`
    // ends the run first.
    PassOutcome closing_pass(const LinearOperator& A, const KrylovVector& chi0, const KrylovVector& x, KrylovVector& r,
                             const PassOutcome& previous, float smallest, IterateSlots& slots) {
        A(x, r);
        residual_from_product(chi0, r);
        const PassOutcome pass = assess_pass(previous.IT + 1, norm(r), norm(x), previous.ANORM, m_.DX, m_.DY, m_.Snorm);
        require_finite_norm(pass.ANORM, "iteration " + std::to_string(pass.IT));
        require_no_growth(pass, smallest);
        store_iterate(x, slots[2]);
        slots = rotate_slots(slots, pass);
        write_iteration_state(files_.work, slots, kIterationStateShort);
        show_pass(pass);
        return pass;
    }

    // A work-file plane (y fastest) turned x fastest.
    void to_x_fastest(std::span<float> plane) const {
        fft::transpose_in_place(plane, static_cast<std::size_t>(m_.NY), static_cast<std::size_t>(m_.NX));
    }

    // The source weight w (x fastest).
    GridPlane read_source_weight() {
        GridPlane w = grid_plane(m_), Sn = grid_plane(m_);
        files_.work.read_conductance(w);
        to_x_fastest(w);
        files_.work.read_normal_conductance(Sn);
        to_x_fastest(Sn);
        source_weight(w, Sn, w);
        return w;
    }

    // The spectrum of g = w·E0 for one component.
    void store_weighted_source(RunOperator& op, Component c, const NormalElectricField& E0, std::span<const float> w) {
        GridPlanePair g_planes = grid_plane_pair(m_);
        const PlaneView g = g_planes.view();
        E0.read(c, g);
        transpose(g, m_.NY, m_.NX);
        scale(g, w);
        op.store_source(c == Component::x ? fft::Source::x : fft::Source::y, g);
    }

    // χ0c = g_c + 𝒦_c(g) into the kernel file; returns Σ|χ0c|².
    double initial_component(RunOperator& op, fft::TensorUnits units, fft::IdentityTerm identity, Component c) {
        GridPlanePair chi0_planes = grid_plane_pair(m_);
        const PlaneView chi0 = chi0_planes.view();
        op.apply(units, chi0, identity);
        files_.kernel.write_initial(c, chi0);
        return sum_of_squares(chi0);
    }

    void show_pass(const PassOutcome& pass) {
        console_.write("(1X,I6,' ANORM=',1P,E10.4,' SNORM=',E10.4,' EPS=',E11.4,' R=',0P,G11.5)",
                       {pass.IT, pass.ANORM, pass.SNORM, pass.EPS, pass.R});
    }

    KrylovVector initial_approximation_vector() {
        const SolverInputs& in = solver_inputs(m_, files_.kernel, workspace_);
        KrylovVector chi0 = solver_vector(m_);
        copy_plane({in.chi0x_re, in.chi0x_im}, component(chi0, Component::x, m_.NXY));
        copy_plane({in.chi0y_re, in.chi0y_im}, component(chi0, Component::y, m_.NXY));
        return chi0;
    }

    KrylovVector newest_iterate(const IterateSlot& newest) {
        KrylovVector x = solver_vector(m_);
        for (const Component c : {Component::x, Component::y})
            files_.kernel.read_iterate(newest, c, component(x, c, m_.NXY));
        return x;
    }

    // The iterate x into the units of `slot`, in the file and in memory.
    void store_iterate(const KrylovVector& x, const IterateSlot& slot) {
        for (const Component c : {Component::x, Component::y}) {
            copy_plane(component(x, c, m_.NXY), files_.kernel.iterate_to_form(slot, c));
            files_.kernel.write_formed_iterate(slot, c);
        }
    }

    const Model& m_;
    const RunConfig& config_;
    RunFiles& files_;
    Workspace& workspace_;
    Console& console_;
};

}  // namespace

void run_qx_itr0(const Model& m, const RunConfig& config, RunFiles& files, Workspace& workspace, Console& console) {
    Solver(m, config, files, workspace, console).initial_approximation();
}

void run_qx_iter(const Model& m, const RunConfig& config, RunFiles& files, Workspace& workspace, Console& console) {
    Solver(m, config, files, workspace, console).iterations();
}

}  // namespace sheet::engine
