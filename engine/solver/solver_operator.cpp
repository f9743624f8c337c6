#include "engine/solver/solver_operator.hpp"

#include <stdexcept>

namespace sheet::engine {

fft::GridShape grid_shape(const SheetRun& run) { return {run.model.NX, run.model.NY}; }

RunOperator::RunOperator(SheetRun& run) : run_(run) {}

fft::PlaneView RunOperator::source_buffer() { return {run_.pools.A(1), run_.pools.A(2)}; }

void RunOperator::store_source(fft::Source source) {
    fft::source_spectrum(run_.fftPlan(), source_buffer(), run_.spectra().source(source));
}

fft::PlaneView RunOperator::apply(fft::TensorUnits units, fft::IdentityTerm identity) {
    // The result is copied out of pool A into pool C, which an application of held spectra
    // does not need as a second array.
    const fft::PlaneView u{run_.pools.C(1), run_.pools.C(2)};
    fft::apply_tensor(run_.fftPlan(), run_.spectra(), units, identity, run_.pools.A_grid(), run_.pools.C_grid(), u);
    return u;
}

std::span<float> RunOperator::free_plane(int k) {
    if (k < 3) throw std::out_of_range("pool C planes 1 and 2 hold the operator's result");
    return run_.pools.C(k);
}

}  // namespace sheet::engine
