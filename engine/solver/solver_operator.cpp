#include "engine/solver/solver_operator.hpp"

namespace sheet::engine {

fft::GridShape grid_shape(const SheetRun& run) { return {run.model.NX, run.model.NY}; }

RunOperator::RunOperator(SheetRun& run) : run_(run) {}

void RunOperator::store_source(fft::Source source, fft::ConstPlaneView g) {
    fft::source_spectrum(run_.fftPlan(), g, run_.spectra().source(source));
}

void RunOperator::apply(fft::TensorUnits units, fft::PlaneView u, fft::IdentityTerm identity) {
    fft::apply_tensor(run_.fftPlan(), run_.spectra(), units, identity, run_.workspace.tensor_product,
                      run_.workspace.tensor_work, u);
}

}  // namespace sheet::engine
