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

// The spectrum of R·U for one component; U is read from the slot `from` into `g`.
void store_contrast_source(const KernelFile& kernel, RunOperator& op, Component c, const IterateSlot& from,
                           std::span<const float> R, GridPlanePair& g) {
    kernel.read_iterate(from, c, g.view());
    scale(g.view(), R);
    op.store_source(c == Component::x ? fft::Source::x : fft::Source::y, g.view());
}

// The planes of one component of a pass: U' as it is formed and U of the slot it was formed from.
struct ComponentPlanes {
    explicit ComponentPlanes(std::size_t NXY) : next(NXY), previous(NXY) {}
    GridPlanePair next, previous;
};

// U'_c = χ0c + 𝒦_c(R·U) into the slot `into`, with its share of the pass sums.
void next_component(const KernelFile& kernel, RunOperator& op, fft::TensorUnits units, ConstPlaneView chi0, Component c,
                    const IterateSlot& from, const IterateSlot& into, ComponentPlanes& planes, PassSums& sums) {
    const PlaneView next = planes.next.view();
    const PlaneView previous = planes.previous.view();
    op.apply(units, next);
    add(next, chi0);
    kernel.read_iterate(from, c, previous);
    accumulate_change(next, previous, sums);
    kernel.write_iterate(into, c, next);
}

}  // namespace

PassSums run_solver_pass(const Model& m, RunFiles& files, Workspace& workspace, const IterateSlot& from,
                         const IterateSlot& into) {
    RunOperator op(files, workspace);
    const KernelFile& kernel = files.kernel;
    const SolverInputs& in = solver_inputs(m, kernel, workspace);
    GridPlanePair g(static_cast<std::size_t>(m.NXY));
    store_contrast_source(kernel, op, Component::x, from, in.R, g);
    store_contrast_source(kernel, op, Component::y, from, in.R, g);

    PassSums sums;
    ComponentPlanes planes(static_cast<std::size_t>(m.NXY));
    next_component(kernel, op, fft::tensor::electric_x, ConstPlaneView(in.chi0x_re, in.chi0x_im), Component::x, from,
                   into, planes, sums);
    next_component(kernel, op, fft::tensor::electric_y, ConstPlaneView(in.chi0y_re, in.chi0y_im), Component::y, from,
                   into, planes, sums);
    return sums;
}

}  // namespace sheet::engine
