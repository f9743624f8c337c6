/*
 * Computes one pass U' = χ0 + 𝒦(R·U) for the x and y components. The contrast R is read once into
 * pool B, and R times each component of the `from` iterate is stored as an operator source. Only
 * then is each component applied, shifted by its initial approximation χ0, compared with its
 * `from` plane and written to its `into` plane. Both components add their change into one
 * PassSums, which the pass returns.
 */
#include "engine/solver_pass.hpp"

#include "engine/solver_operator.hpp"
#include "engine/solver_planes.hpp"

namespace sheet::engine {

namespace {

// The spectrum of R·U for one component; U is read from kernel unit `plane`.
void store_contrast_source(SheetRun& run, RunOperator& op, fft::Source source, std::int32_t plane,
                           std::span<const float> R) {
    const PlaneView g = op.source_buffer();
    run.kernelUnits().read(plane, g.re, g.im);
    scale(g, R);
    op.store_source(source);
}

// U'_c = χ0c + 𝒦_c(R·U) into kernel unit `into`, with its share of the pass sums.
void next_component(SheetRun& run, RunOperator& op, fft::TensorUnits units, std::int32_t initial,
                    std::int32_t from, std::int32_t into, PassSums& sums) {
    const PlaneView next = op.apply(units);
    const PlaneView chi0{op.free_plane(3), op.free_plane(4)};
    const PlaneView previous{op.free_plane(5), op.free_plane(6)};
    PlaneFile kernel = run.kernelUnits();
    kernel.read(initial, chi0.re, chi0.im);
    add(next, chi0);
    kernel.read(from, previous.re, previous.im);
    // The change is taken before the write, so the previous plane has already been read even when
    // `into` names the same unit as `from`.
    accumulate_change(next, previous, sums);
    kernel.write(into, next.re, next.im);
}

}  // namespace

PassSums run_solver_pass(SheetRun& run, const IterateSlot& from, const IterateSlot& into) {
    RunOperator op(run);
    const std::span<float> R = run.pools.B();
    run.kernelUnits().read(run.plan.kernel.contrast, R);
    store_contrast_source(run, op, fft::Source::x, from.planeX, R);
    store_contrast_source(run, op, fft::Source::y, from.planeY, R);

    const KernelFilePlan& k = run.plan.kernel;
    PassSums sums;
    next_component(run, op, fft::tensor::electric_x, k.initialX, from.planeX, into.planeX, sums);
    next_component(run, op, fft::tensor::electric_y, k.initialY, from.planeY, into.planeY, sums);
    return sums;
}

}  // namespace sheet::engine
