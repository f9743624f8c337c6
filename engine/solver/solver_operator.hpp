// The sheet's integral operator as the solver and the output step apply it in a run: the run's
// FFT plan, the spectra of its kernel file as the run holds them, and the arrays of the run's
// workspace.
//
// A step forms a source plane pair (x fastest) in planes of its own, stores its spectrum, does the
// same for the other component, and then applies a tensor of the kernel file to both, the result
// going to planes the step names.
#pragma once
#include "engine/fft/operator_application.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine {

class RunOperator {
public:
    explicit RunOperator(SheetRun& run);

    // The spectrum of the source `g` (x fastest), held for the applications that follow.
    void store_source(fft::Source source, fft::ConstPlaneView g);
    // The result component of `units` (+ the identity term) into `u`, x fastest.
    void apply(fft::TensorUnits units, fft::PlaneView u, fft::IdentityTerm identity = fft::IdentityTerm::none);

private:
    SheetRun& run_;
};

// The grid of the run.
fft::GridShape grid_shape(const SheetRun& run);

}  // namespace sheet::engine
