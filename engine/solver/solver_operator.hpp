// The sheet's integral operator as the solver and the output step apply it in a run: the run's
// FFT plan, the spectra of its kernel file as the run holds them, and pools A and C as the
// doubled-grid arrays of an application.
//
// A step puts a source plane (x fastest) into the source buffer (pool A, planes 1 and 2), stores
// its spectrum, does the same for the other component, and then applies a tensor of the kernel
// file to both; the result lands in pool C (planes 1 and 2). Each call overwrites pools A and C,
// so nothing kept there outlives the next call; planes 3 to 8 of pool C are free between calls.
#pragma once
#include "engine/fft/operator_application.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine {

class RunOperator {
public:
    explicit RunOperator(SheetRun& run);

    // Pool A planes 1 and 2: where a source plane is put for store_source.
    fft::PlaneView source_buffer();
    // The spectrum of the source buffer, held for the applications that follow.
    void store_source(fft::Source source);
    // The result component of `units` (+ the identity term) into pool C planes 1 and 2, x fastest.
    fft::PlaneView apply(fft::TensorUnits units, fft::IdentityTerm identity = fft::IdentityTerm::none);
    // Pool C plane k (3..8), free between applications.
    std::span<float> free_plane(int k);

private:
    SheetRun& run_;
};

// The grid of the run.
fft::GridShape grid_shape(const SheetRun& run);

}  // namespace sheet::engine
