#include "engine/solver/solver_steps.hpp"

#include <cmath>
#include <string>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/work_header.hpp"
#include "engine/sources/edip_sources.hpp"
#include "engine/fft/transpose.hpp"
#include "engine/solver/solver_iteration.hpp"
#include "engine/solver/solver_operator.hpp"
#include "engine/solver/solver_pass.hpp"
#include "engine/solver/solver_planes.hpp"
#include "engine/solver/solver_state.hpp"

namespace sheet::engine {

namespace {

// A work-file plane (y fastest) read into `plane` and turned x fastest.
void read_transposed(SheetRun& run, std::int32_t record, std::span<float> plane) {
    run.workPlanes().read(record, plane);
    fft::transpose_in_place(plane, static_cast<std::size_t>(run.model.NY), static_cast<std::size_t>(run.model.NX));
}

// The source weight w (x fastest).
GridPlane read_source_weight(SheetRun& run) {
    GridPlane w = grid_plane(run), Sn = grid_plane(run);
    read_transposed(run, run.plan.work.conductance, w);
    read_transposed(run, run.plan.work.normalConductance, Sn);
    source_weight(w, Sn, w);
    return w;
}

// The spectrum of g = w·E0 for one component.
void store_weighted_source(SheetRun& run, RunOperator& op, fft::Source source, const NormalElectricField& E0,
                           std::span<const float> w) {
    GridPlanePair g_planes = grid_plane_pair(run);
    const PlaneView g = g_planes.view();
    E0.read(source == fft::Source::x ? 0 : 1, g);
    transpose(g, run.model.NY, run.model.NX);
    scale(g, w);
    op.store_source(source, g);
}

// χ0c = g_c + 𝒦_c(g) into kernel unit `initial`; returns Σ|χ0c|².
double initial_component(SheetRun& run, RunOperator& op, fft::TensorUnits units, fft::IdentityTerm identity,
                         std::int32_t initial) {
    GridPlanePair chi0_planes = grid_plane_pair(run);
    const PlaneView chi0 = chi0_planes.view();
    op.apply(units, chi0, identity);
    run.kernelUnits().write(initial, chi0.re, chi0.im);
    return sum_of_squares(chi0);
}

// One pass into the oldest slot, judged against the newest. A pass whose step ratio is out of
// range is repeated once with the same slots: it then yields the same ANORM, so R = 1. The
// repetition is not judged again, so that a pass whose norms are not finite cannot repeat
// without end.
PassOutcome accepted_pass(SheetRun& run, const IterateSlots& slots) {
    const Model& m = run.model;
    const float EPS0 = run.config.EPS0;
    PassOutcome pass = assess_pass(slots[0], run_solver_pass(run, slots[0], slots[2]), m.DX, m.DY, run.S0, EPS0,
                                   /*ratioTested=*/true);
    if (pass.rejected) {
        run.console.screen() << fmt::writeFree({" <<<  QXITER :   ERROR STEP  >>>"}) << std::flush;
        IterateSlot repeated = slots[0];
        repeated.ANORM = pass.ANORM;
        pass = assess_pass(repeated, run_solver_pass(run, slots[0], slots[2]), m.DX, m.DY, run.S0, EPS0,
                           /*ratioTested=*/false);
    }
    return pass;
}

// A norm that is not finite makes every later pass meaningless: the run ends before the state
// record takes it, so that the work file keeps the last finite iterate.
void require_finite_norm(float ANORM, const std::string& which) {
    if (!std::isfinite(ANORM))
        throw FatalError("<<<  The iteration diverged: the norm of " + which + " is not finite  >>>");
}

}  // namespace

void run_qx_itr0(SheetRun& run) {
    run.console.write("(3/,A,/)", {"   <<<   QX_ITR0   >>>"});
    const NormalElectricField E0(run);
    RunOperator op(run);
    const GridPlane w = read_source_weight(run);
    store_weighted_source(run, op, fft::Source::x, E0, w);
    store_weighted_source(run, op, fft::Source::y, E0, w);

    const KernelFilePlan& k = run.plan.kernel;
    double sum = initial_component(run, op, fft::tensor::electric_x, fft::IdentityTerm::x_source, k.initialX);
    sum += initial_component(run, op, fft::tensor::electric_y, fft::IdentityTerm::y_source, k.initialY);
    const float ANORM = sheet_norm(sum, run.model.DX, run.model.DY, run.S0);
    require_finite_norm(ANORM, "the initial approximation");

    run.solverInputs.reset();  // χ0 is new: the passes read it again
    write_iteration_state(run, initial_slots(k, ANORM), kIterationStateLong);
    run.console.write("('     0  ANORM=',1P,E10.4)", {ANORM});
}

void run_qx_iter(SheetRun& run) {
    run.console.write("(3/,A,/)", {"   <<<   QX_ITER   >>>"});
    IterateSlots slots = read_iteration_state(run);
    PassOutcome pass;
    do {
        pass = accepted_pass(run, slots);
        require_finite_norm(pass.ANORM, "iteration " + std::to_string(pass.IT));
        slots = rotate_slots(slots, pass);
        write_iteration_state(run, slots, kIterationStateShort);
        run.console.write("(1X,I6,' ANORM=',1P,E10.4,' SNORM=',E10.4,' EPS=',E11.4,' R=',0P,G11.5)",
                          {pass.IT, pass.ANORM, pass.SNORM, pass.EPS, pass.R});
    } while (iteration_goes_on(pass, run.config.IT_MAX, run.config.EPS0));
}

}  // namespace sheet::engine
