// The sheet's integral operator as the solver and the output step apply it in a run: the run's
// FFT plan, the spectra of its kernel file as the run holds them, and the arrays of the run's
// workspace.
//
// A step forms a source plane pair (x fastest) in planes of its own, stores its spectrum, does the
// same for the other component, and then applies a tensor of the kernel file to both, the result
// going to planes the step names.
#pragma once
#include <functional>
#include <span>

#include "engine/fft/operator_application.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"

namespace sheet::engine {

class RunOperator {
public:
    // The spectra come from the kernel file of `files`, the transform and the arrays from `workspace`.
    RunOperator(RunFiles& files, Workspace& workspace) : files_(files), workspace_(workspace) {}

    // The spectrum of the source `g` (x fastest), held for the applications that follow.
    void store_source(fft::Source source, fft::ConstPlaneView g);
    // The result component of `units` (+ the identity term) into `u`, x fastest.
    void apply(fft::TensorUnits units, fft::PlaneView u, fft::IdentityTerm identity = fft::IdentityTerm::none);

    // The two halves of a solver pass, each for both components side by side: with a pool of
    // two threads each component on a thread of its own (its transforms whole on that thread),
    // otherwise one component after the other, each sharing its transforms among the pool's
    // threads. Every line transform does the same arithmetic whichever thread runs it, so the
    // results do not depend on the number of threads.
    //
    // The spectra of the sources factor·g_x and factor·g_y (factor cell by cell).
    void store_sources(std::span<const float> factor, fft::ConstPlaneView gx, fft::ConstPlaneView gy);
    // The result components of `x_units` into `ux` and of `y_units` into `uy`, each followed by
    // `then(Component::x or y)` on the thread that computed it; the x component's on the
    // calling thread.
    void apply_both(fft::TensorUnits x_units, fft::PlaneView ux, fft::TensorUnits y_units, fft::PlaneView uy,
                    const std::function<void(Component)>& then);

private:
    RunFiles& files_;
    Workspace& workspace_;
};

// The grid of the model.
fft::GridShape grid_shape(const Model& m);

}  // namespace sheet::engine
