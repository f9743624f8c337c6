#include "engine/solver/solver_pass.hpp"

#include "engine/solver/solver_operator.hpp"
#include "engine/solver/solver_planes.hpp"

namespace sheet::engine {

namespace {

// A complex plane of the kernel file read into two new vectors.
void read_unit(SheetRun& run, std::int32_t unit, std::vector<float>& re, std::vector<float>& im) {
    re.resize(static_cast<std::size_t>(run.model.NXY));
    im.resize(re.size());
    run.kernelUnits().read(unit, re, im);
}

// The contrast and χ0 as the run holds them, read from the kernel file on first use.
const SolverInputs& solver_inputs(SheetRun& run) {
    if (run.solverInputs) return *run.solverInputs;
    const KernelFilePlan& k = run.plan.kernel;
    SolverInputs in;
    in.R.resize(static_cast<std::size_t>(run.model.NXY));
    run.kernelUnits().read(k.contrast, in.R);
    read_unit(run, k.initialX, in.chi0xRe, in.chi0xIm);
    read_unit(run, k.initialY, in.chi0yRe, in.chi0yIm);
    return run.solverInputs.emplace(std::move(in));
}

// The spectrum of R·U for one component; U is read from kernel unit `plane` into `g`.
void store_contrast_source(SheetRun& run, RunOperator& op, fft::Source source, std::int32_t plane,
                           std::span<const float> R, GridPlanePair& g) {
    run.kernelUnits().read(plane, g.re, g.im);
    scale(g.view(), R);
    op.store_source(source, g.view());
}

// The planes of one component of a pass: U' as it is formed and U of the slot it was formed from.
struct ComponentPlanes {
    explicit ComponentPlanes(std::size_t NXY) : next(NXY), previous(NXY) {}
    GridPlanePair next, previous;
};

// U'_c = χ0c + 𝒦_c(R·U) into kernel unit `into`, with its share of the pass sums.
void next_component(SheetRun& run, RunOperator& op, fft::TensorUnits units, ConstPlaneView chi0,
                    std::int32_t from, std::int32_t into, ComponentPlanes& planes, PassSums& sums) {
    const PlaneView next = planes.next.view();
    const PlaneView previous = planes.previous.view();
    op.apply(units, next);
    PlaneFile kernel = run.kernelUnits();
    add(next, chi0);
    kernel.read(from, previous.re, previous.im);
    accumulate_change(next, previous, sums);
    kernel.write(into, next.re, next.im);
}

}  // namespace

PassSums run_solver_pass(SheetRun& run, const IterateSlot& from, const IterateSlot& into) {
    RunOperator op(run);
    const SolverInputs& in = solver_inputs(run);
    GridPlanePair g = grid_plane_pair(run);
    store_contrast_source(run, op, fft::Source::x, from.planeX, in.R, g);
    store_contrast_source(run, op, fft::Source::y, from.planeY, in.R, g);

    PassSums sums;
    ComponentPlanes planes(static_cast<std::size_t>(run.model.NXY));
    next_component(run, op, fft::tensor::electric_x, ConstPlaneView(in.chi0xRe, in.chi0xIm), from.planeX, into.planeX,
                   planes, sums);
    next_component(run, op, fft::tensor::electric_y, ConstPlaneView(in.chi0yRe, in.chi0yIm), from.planeY, into.planeY,
                   planes, sums);
    return sums;
}

}  // namespace sheet::engine
