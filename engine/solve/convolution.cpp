#include "engine/solve/convolution.hpp"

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

void Convolution::store_source(fft::Source source, fft::ConstPlaneView g) {
    fft::source_spectrum(plan_, g, spectra_.source(source));
}

void Convolution::apply(fft::TensorUnits units, fft::PlaneView u, fft::IdentityTerm identity) {
    fft::apply_tensor(plan_, spectra_, units, identity, product_, work_, u);
}

void Convolution::store_sources(std::span<const float> factor, fft::ConstPlaneView gx, fft::ConstPlaneView gy) {
    fft::DoubledGrid& sx = spectra_.source(fft::Source::x);
    fft::DoubledGrid& sy = spectra_.source(fft::Source::y);
    side_by_side(
        plan_.pool(), [&] { fft::source_spectrum(plan_, gx, factor, sx); },
        [&] { fft::source_spectrum(plan_, gy, factor, sy); });
}

void Convolution::apply_both(fft::TensorUnits x_units, fft::PlaneView ux, fft::TensorUnits y_units, fft::PlaneView uy,
                             const std::function<void(Component)>& then) {
    // The spectra are fetched here, so that the threads below only read arrays held already.
    for (const int unit : {x_units.a, x_units.b, y_units.a, y_units.b, fft::unit::source_x, fft::unit::source_y})
        spectra_.held(unit);
    side_by_side(
        plan_.pool(),
        [&] {
            fft::apply_tensor(plan_, spectra_, x_units, fft::IdentityTerm::none, product_, work_, ux);
            then(Component::x);
        },
        [&] {
            fft::apply_tensor(plan_, spectra_, y_units, fft::IdentityTerm::none, work_, product_, uy);
            then(Component::y);
        });
}

}  // namespace sheet::engine
