#include "engine/solver/solver_steps.hpp"

#include <cmath>
#include <string>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/work_header.hpp"
#include "engine/fft/transpose.hpp"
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

// The parts the two solver steps work with, held for the helpers below.
class Solver {
public:
    Solver(const Model& m, const RunConfig& config, const SetUpValues& values, RunFiles& files, Workspace& workspace,
           Console& console)
        : m_(m), config_(config), values_(values), files_(files), workspace_(workspace), console_(console) {}

    void initial_approximation() {
        console_.write("(3/,A,/)", {"   <<<   QX_ITR0   >>>"});
        const NormalElectricField E0(m_, config_, files_.work, workspace_);
        RunOperator op(files_, workspace_);
        const GridPlane w = read_source_weight();
        store_weighted_source(op, Component::x, E0, w);
        store_weighted_source(op, Component::y, E0, w);

        double sum = initial_component(op, fft::tensor::electric_x, fft::IdentityTerm::x_source, Component::x);
        sum += initial_component(op, fft::tensor::electric_y, fft::IdentityTerm::y_source, Component::y);
        const float ANORM = sheet_norm(sum, m_.DX, m_.DY, values_.S0);
        require_finite_norm(ANORM, "the initial approximation");

        workspace_.solver_inputs.reset();  // χ0 is new: the passes read it again
        write_iteration_state(files_.work, initial_slots(files_.kernel.plan(), ANORM), kIterationStateLong);
        console_.write("('     0  ANORM=',1P,E10.4)", {ANORM});
    }

    void iterations() {
        console_.write("(3/,A,/)", {"   <<<   QX_ITER   >>>"});
        IterateSlots slots = read_iteration_state(files_.work);
        PassOutcome pass;
        do {
            pass = accepted_pass(slots);
            require_finite_norm(pass.ANORM, "iteration " + std::to_string(pass.IT));
            slots = rotate_slots(slots, pass);
            write_iteration_state(files_.work, slots, kIterationStateShort);
            console_.write("(1X,I6,' ANORM=',1P,E10.4,' SNORM=',E10.4,' EPS=',E11.4,' R=',0P,G11.5)",
                           {pass.IT, pass.ANORM, pass.SNORM, pass.EPS, pass.R});
        } while (iteration_goes_on(pass, config_.IT_MAX, config_.EPS0));
    }

private:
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

    // One pass into the oldest slot, judged against the newest. A pass whose step ratio is out of
    // range is repeated once with the same slots: it then yields the same ANORM, so R = 1. The
    // repetition is not judged again, so that a pass whose norms are not finite cannot repeat
    // without end.
    PassOutcome accepted_pass(const IterateSlots& slots) {
        const float EPS0 = config_.EPS0;
        PassOutcome pass = assess_pass(slots[0], run_solver_pass(m_, files_, workspace_, slots[0], slots[2]), m_.DX,
                                       m_.DY, values_.S0, EPS0, /*ratio_tested=*/true);
        if (pass.rejected) {
            console_.screen() << fmt::write_free({" <<<  QXITER :   ERROR STEP  >>>"}) << std::flush;
            IterateSlot repeated = slots[0];
            repeated.ANORM = pass.ANORM;
            pass = assess_pass(repeated, run_solver_pass(m_, files_, workspace_, slots[0], slots[2]), m_.DX, m_.DY,
                               values_.S0, EPS0, /*ratio_tested=*/false);
        }
        return pass;
    }

    const Model& m_;
    const RunConfig& config_;
    const SetUpValues& values_;
    RunFiles& files_;
    Workspace& workspace_;
    Console& console_;
};

}  // namespace

void run_qx_itr0(const Model& m, const RunConfig& config, const SetUpValues& values, RunFiles& files,
                 Workspace& workspace, Console& console) {
    Solver(m, config, values, files, workspace, console).initial_approximation();
}

void run_qx_iter(const Model& m, const RunConfig& config, const SetUpValues& values, RunFiles& files,
                 Workspace& workspace, Console& console) {
    Solver(m, config, values, files, workspace, console).iterations();
}

}  // namespace sheet::engine
