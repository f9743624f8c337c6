#include "engine/solver/solver_operator.hpp"

namespace sheet::engine {

namespace {

// Runs `x` and `y`, each on a thread of its own when the pool has two threads (the transforms
// they start then run whole on their thread), otherwise one after the other; `x` always on the
// calling thread.
void side_by_side(const fft::WorkerPool* pool, const std::function<void()>& x, const std::function<void()>& y) {
    if (pool == nullptr || pool->threads() != 2) {
        x();
        y();
        return;
    }
    pool->run(2, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) (k == 0 ? x : y)();
    });
}

}  // namespace

fft::GridShape grid_shape(const Model& m) { return {m.NX, m.NY}; }

void RunOperator::store_source(fft::Source source, fft::ConstPlaneView g) {
    fft::source_spectrum(workspace_.fft_plan(), g, files_.spectra().source(source));
}

void RunOperator::apply(fft::TensorUnits units, fft::PlaneView u, fft::IdentityTerm identity) {
    fft::apply_tensor(workspace_.fft_plan(), files_.spectra(), units, identity, workspace_.tensor_product,
                      workspace_.tensor_work, u);
}

void RunOperator::store_sources(std::span<const float> factor, fft::ConstPlaneView gx, fft::ConstPlaneView gy) {
    const fft::FftPlan& plan = workspace_.fft_plan();
    fft::DoubledGrid& sx = files_.spectra().source(fft::Source::x);
    fft::DoubledGrid& sy = files_.spectra().source(fft::Source::y);
    side_by_side(
        plan.pool(), [&] { fft::source_spectrum(plan, gx, factor, sx); },
        [&] { fft::source_spectrum(plan, gy, factor, sy); });
}

void RunOperator::apply_both(fft::TensorUnits x_units, fft::PlaneView ux, fft::TensorUnits y_units, fft::PlaneView uy,
                             const std::function<void(Component)>& then) {
    // The spectra are fetched here, so that the threads below only read arrays held already.
    RunSpectra& spectra = files_.spectra();
    for (const int unit : {x_units.a, x_units.b, y_units.a, y_units.b, fft::unit::source_x, fft::unit::source_y})
        spectra.held(unit);
    const fft::FftPlan& plan = workspace_.fft_plan();
    fft::DoubledGrid& px = workspace_.tensor_product;
    fft::DoubledGrid& py = workspace_.tensor_work;
    side_by_side(
        plan.pool(),
        [&] {
            fft::apply_tensor(plan, spectra, x_units, fft::IdentityTerm::none, px, py, ux);
            then(Component::x);
        },
        [&] {
            fft::apply_tensor(plan, spectra, y_units, fft::IdentityTerm::none, py, px, uy);
            then(Component::y);
        });
}

}  // namespace sheet::engine
