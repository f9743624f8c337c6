#include "engine/solver/solver_operator.hpp"

namespace sheet::engine {

fft::GridShape grid_shape(const Model& m) { return {m.NX, m.NY}; }

void RunOperator::store_source(fft::Source source, fft::ConstPlaneView g) {
    fft::source_spectrum(workspace_.fft_plan(), g, files_.spectra().source(source));
}

void RunOperator::apply(fft::TensorUnits units, fft::PlaneView u, fft::IdentityTerm identity) {
    fft::apply_tensor(workspace_.fft_plan(), files_.spectra(), units, identity, workspace_.tensor_product,
                      workspace_.tensor_work, u);
}

}  // namespace sheet::engine
