/*
 * Runs the two solver steps of a run through one private class. The initial-approximation step
 * reads the normal field and the conductances, builds χ0 and its norm, stores χ0 in the kernel
 * file and writes the state record with fresh slots. The iteration step reads that record, χ0, the
 * contrast and the newest iterate, then runs the iteration. After each pass it stores the iterate
 * in the oldest slot, rotates the slots and rewrites the record. So the iteration step depends on
 * what the initial step wrote to both files.
 */
#include "engine/solver/solver_steps.hpp"

#include "common/edit_list.hpp"
#include "common/work_header.hpp"
#include "engine/fft/transpose.hpp"
#include "engine/solve/grid_planes.hpp"
#include "engine/solve/iteration.hpp"
#include "engine/solver/solver_iteration.hpp"
#include "engine/solver/solver_state.hpp"
#include "engine/sources/edip_sources.hpp"

namespace sheet::engine {

namespace {

IterationGrid iteration_grid(const Model& m) { return {m.NX, m.NY, m.DX, m.DY, m.Snorm}; }

// The two steps as persistence around the iteration: they read its inputs from the run's files,
// and write what it yields to them and to the screen.
class Solver {
public:
    // Holds references only, so the model, config, files, workspace and console must outlive the
    // object.
    Solver(const Model& m, const RunConfig& config, RunFiles& files, Workspace& workspace, Console& console)
        : m_(m), config_(config), files_(files), workspace_(workspace), console_(console), grid_(iteration_grid(m)) {}

    void initial_approximation() {
        console_.write("(3/,A,/)", {"   <<<   QX_ITR0   >>>"});
        const NormalElectricField E0(m_, config_, files_.work, workspace_);
        GridPlanePair E0x(grid_.NXY()), E0y(grid_.NXY());
        E0.read(Component::x, E0x.view());
        E0.read(Component::y, E0y.view());
        Convolution op = workspace_.convolution(files_.spectra());
        const InitialApproximation a =
            engine::initial_approximation(op, grid_, E0x.view(), E0y.view(), source_weight());
        for (const Component c : {Component::x, Component::y})
            files_.kernel.write_initial(c, component(a.chi0, c, grid_.NXY()));
        // The long form of the record is written here, and the short form after each pass.
        write_iteration_state(files_.work, initial_slots(files_.kernel.plan(), a.ANORM), kIterationStateLong);
        console_.write("('     0  ANORM=',1P,E10.4)", {a.ANORM});
    }

    void iterations() {
        console_.write("(3/,A,/)", {"   <<<   QX_ITER   >>>"});
        IterateSlots slots = read_iteration_state(files_.work);
        const GridPlane R = contrast();
        const KrylovVector chi0 = initial_approximation_vector();
        KrylovVector x = newest_iterate(slots[0]);
        Convolution op = workspace_.convolution(files_.spectra());
        // Every pass applies the system with the same contrast R and the same convolution op, both
        // captured by reference.
        const LinearOperator A = [&](const KrylovVector& v, KrylovVector& y) { apply_system(op, R, v, y); };
        PassOutcome newest;
        // newest starts from the record's newest slot, so the iteration continues from that pass
        // number and residual norm.
        newest.IT = slots[0].iteration;
        newest.ANORM = slots[0].ANORM;
        const IterationHooks hooks{[&](const PassOutcome& pass) { show_pass(pass); },
                                   [&](const KrylovVector& iterate, const PassOutcome& pass) {
                                       // The iterate goes into the oldest slot's units before
                                       // rotate_slots hands those units to the new newest slot.
                                       // The record is rewritten only after both steps, so it
                                       // names units that already hold this iterate.
                                       store_iterate(iterate, slots[2]);
                                       slots = rotate_slots(slots, pass);
                                       write_iteration_state(files_.work, slots, kIterationStateShort);
                                       show_pass(pass);
                                   }};
        const PassOutcome last = iterate(grid_, A, chi0, x, newest, {config_.EPS0, config_.IT_MAX}, hooks);
        // Only a stop without convergence adds this line to the screen.
        if (!converged(last, config_.EPS0))
            console_.screen() << not_converged_line(last.IT, last.EPS, config_.EPS0) << std::flush;
    }

private:
    // A work-file plane (y fastest) turned x fastest.
    void to_x_fastest(std::span<float> plane) const {
        fft::transpose_in_place(plane, static_cast<std::size_t>(m_.NY), static_cast<std::size_t>(m_.NX));
    }

    // The source weight w (x fastest).
    GridPlane source_weight() {
        GridPlane w = grid_plane(m_), Sn = grid_plane(m_);
        // w first holds S and is then overwritten by the weight. source_weight reads each S[k]
        // before it writes w[k] at the same index, so passing w as both input and output works.
        files_.work.read_conductance(w);
        to_x_fastest(w);
        files_.work.read_normal_conductance(Sn);
        to_x_fastest(Sn);
        engine::source_weight(w, Sn, w);
        return w;
    }

    void show_pass(const PassOutcome& pass) {
        console_.write("(1X,I6,' ANORM=',1P,E10.4,' SNORM=',E10.4,' EPS=',E11.4,' R=',0P,G11.5)",
                       {pass.IT, pass.ANORM, pass.SNORM, pass.EPS, pass.R});
        // The progress line shows the pass number and EPS against EPS0 alongside the printed line.
        console_.progress().show(ProgressState::iteration_pass(pass.IT, pass.EPS, config_.EPS0));
    }

    GridPlane contrast() {
        GridPlane R = grid_plane(m_);
        files_.kernel.read_contrast(R);
        return R;
    }

    KrylovVector initial_approximation_vector() {
        KrylovVector chi0 = solver_vector(grid_.NXY());
        for (const Component c : {Component::x, Component::y})
            files_.kernel.read_initial(c, component(chi0, c, grid_.NXY()));
        return chi0;
    }

    KrylovVector newest_iterate(const IterateSlot& newest) {
        KrylovVector x = solver_vector(grid_.NXY());
        for (const Component c : {Component::x, Component::y})
            files_.kernel.read_iterate(newest, c, component(x, c, grid_.NXY()));
        return x;
    }

    // The iterate x into the units of `slot`, in the file and in memory.
    void store_iterate(const KrylovVector& x, const IterateSlot& slot) {
        for (const Component c : {Component::x, Component::y}) {
            // Each component is copied into the kernel file's buffer for the slot and then written
            // out, x before y.
            copy_plane(component(x, c, grid_.NXY()), files_.kernel.iterate_to_form(slot, c));
            files_.kernel.write_formed_iterate(slot, c);
        }
    }

    const Model& m_;
    const RunConfig& config_;
    RunFiles& files_;
    Workspace& workspace_;
    Console& console_;
    IterationGrid grid_;
};

}  // namespace

void run_initial_approximation_step(const Model& m, const RunConfig& config, RunFiles& files, Workspace& workspace, Console& console) {
    Solver(m, config, files, workspace, console).initial_approximation();
}

void run_iteration_step(const Model& m, const RunConfig& config, RunFiles& files, Workspace& workspace, Console& console) {
    Solver(m, config, files, workspace, console).iterations();
}

}  // namespace sheet::engine
