#include "engine/solver/solver_pass.hpp"

#include "engine/solver/solver_operator.hpp"
#include "engine/solver/solver_planes.hpp"

namespace sheet::engine {

namespace {

// The initial approximation of one component read into two new vectors.
void read_initial(SheetRun& run, Component c, std::vector<float>& re, std::vector<float>& im) {
    re.resize(static_cast<std::size_t>(run.model.NXY));
    im.resize(re.size());
    run.files.kernel.read_initial(c, {re, im});
}

// The contrast and χ0 as the run holds them, read from the kernel file on first use.
const SolverInputs& solver_inputs(SheetRun& run) {
    if (run.workspace.solver_inputs) return *run.workspace.solver_inputs;
    SolverInputs in;
    in.R.resize(static_cast<std::size_t>(run.model.NXY));
    run.files.kernel.read_contrast(in.R);
    read_initial(run, Component::x, in.chi0xRe, in.chi0xIm);
    read_initial(run, Component::y, in.chi0yRe, in.chi0yIm);
    return run.workspace.solver_inputs.emplace(std::move(in));
}

// The spectrum of R·U for one component; U is read from the slot `from` into `g`.
void store_contrast_source(SheetRun& run, RunOperator& op, Component c, const IterateSlot& from,
                           std::span<const float> R, GridPlanePair& g) {
    run.files.kernel.read_iterate(from, c, g.view());
    scale(g.view(), R);
    op.store_source(c == Component::x ? fft::Source::x : fft::Source::y, g.view());
}

// The planes of one component of a pass: U' as it is formed and U of the slot it was formed from.
struct ComponentPlanes {
    explicit ComponentPlanes(std::size_t NXY) : next(NXY), previous(NXY) {}
    GridPlanePair next, previous;
};

// U'_c = χ0c + 𝒦_c(R·U) into the slot `into`, with its share of the pass sums.
void next_component(SheetRun& run, RunOperator& op, fft::TensorUnits units, ConstPlaneView chi0, Component c,
                    const IterateSlot& from, const IterateSlot& into, ComponentPlanes& planes, PassSums& sums) {
    const PlaneView next = planes.next.view();
    const PlaneView previous = planes.previous.view();
    op.apply(units, next);
    const KernelFile& kernel = run.files.kernel;
    add(next, chi0);
    kernel.read_iterate(from, c, previous);
    accumulate_change(next, previous, sums);
    kernel.write_iterate(into, c, next);
}

}  // namespace

PassSums run_solver_pass(SheetRun& run, const IterateSlot& from, const IterateSlot& into) {
    RunOperator op(run.files, run.workspace);
    const SolverInputs& in = solver_inputs(run);
    GridPlanePair g = grid_plane_pair(run);
    store_contrast_source(run, op, Component::x, from, in.R, g);
    store_contrast_source(run, op, Component::y, from, in.R, g);

    PassSums sums;
    ComponentPlanes planes(static_cast<std::size_t>(run.model.NXY));
    next_component(run, op, fft::tensor::electric_x, ConstPlaneView(in.chi0xRe, in.chi0xIm), Component::x, from, into,
                   planes, sums);
    next_component(run, op, fft::tensor::electric_y, ConstPlaneView(in.chi0yRe, in.chi0yIm), Component::y, from, into,
                   planes, sums);
    return sums;
}

}  // namespace sheet::engine
