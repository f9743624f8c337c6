#include "engine/solver/solver_pass.hpp"

#include "engine/solver/solver_operator.hpp"
#include "engine/solver/solver_planes.hpp"

namespace sheet::engine {

namespace {

// The initial approximation of one component read into two new vectors.
void read_initial(const Model& m, const KernelFile& kernel, Component c, std::vector<float>& re,
                  std::vector<float>& im) {
    re.resize(static_cast<std::size_t>(m.NXY));
    im.resize(re.size());
    kernel.read_initial(c, {re, im});
}

// The contrast and χ0 as the run holds them, read from the kernel file on first use.
const SolverInputs& solver_inputs(const Model& m, const KernelFile& kernel, Workspace& workspace) {
    if (workspace.solver_inputs) return *workspace.solver_inputs;
    SolverInputs in;
    in.R.resize(static_cast<std::size_t>(m.NXY));
    kernel.read_contrast(in.R);
    read_initial(m, kernel, Component::x, in.chi0x_re, in.chi0x_im);
    read_initial(m, kernel, Component::y, in.chi0y_re, in.chi0y_im);
    return workspace.solver_inputs.emplace(std::move(in));
}

// What one component of a pass reads and forms: U of the slot the pass starts from, χ0, U' (in
// the held planes of the slot it goes to) and its share of the pass sums.
struct ComponentPass {
    ConstPlaneView U, chi0;
    PlaneView next;
    PassSums sums;
};

}  // namespace

PassSums run_solver_pass(const Model& m, RunFiles& files, Workspace& workspace, const IterateSlot& from,
                         const IterateSlot& into) {
    KernelFile& kernel = files.kernel;
    const SolverInputs& in = solver_inputs(m, kernel, workspace);
    ComponentPass x{kernel.iterate(from, Component::x), ConstPlaneView(in.chi0x_re, in.chi0x_im),
                    kernel.iterate_to_form(into, Component::x), {}};
    ComponentPass y{kernel.iterate(from, Component::y), ConstPlaneView(in.chi0y_re, in.chi0y_im),
                    kernel.iterate_to_form(into, Component::y), {}};

    RunOperator op(files, workspace);
    op.store_sources(in.R, x.U, y.U);
    op.apply_both(fft::tensor::electric_x, x.next, fft::tensor::electric_y, y.next, [&](Component c) {
        ComponentPass& p = c == Component::x ? x : y;
        complete_iterate(p.next, p.chi0, p.U, p.sums);
        // U'_x goes to the file on the calling thread while the other may still form U'_y.
        if (c == Component::x) kernel.write_formed_iterate(into, Component::x);
    });
    kernel.write_formed_iterate(into, Component::y);

    // Summed by component and then added, so that the order of the additions is the same
    // whether the components were formed side by side or one after the other.
    return {x.sums.delta2 + y.sums.delta2, x.sums.norm2 + y.sums.norm2};
}

}  // namespace sheet::engine
