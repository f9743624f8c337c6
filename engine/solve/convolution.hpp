// The sheet's integral operator as the solver and the output synthesis apply it: the transform,
// the spectra (the kernel spectra and the two source spectra) and the two doubled-grid arrays of
// an application, wherever their owner keeps them (a run's kernel file or the core's operator).
//
// A step forms a source plane pair (x fastest) in planes of its own, stores its spectrum, does the
// same for the other component, and then applies a tensor of the kernel spectra to both, the
// result going to planes the step names.
#pragma once
#include <functional>
#include <span>

#include "engine/fft/operator_application.hpp"
#include "engine/fft/spectrum_store.hpp"

namespace sheet::engine {

// A component of a field. The electric planes have x and y only.
enum class Component { x, y, z };

// The spectra of the applications: the kernel spectra at their units, and the arrays that hold
// the source spectra of the current application.
class SheetSpectra : public fft::SpectrumStore {
public:
    virtual fft::DoubledGrid& source(fft::Source source) = 0;
};

class Convolution {
public:
    // `product` and `work`: the two doubled-grid arrays of an application, reused by every one.
    Convolution(const fft::FftPlan& plan, SheetSpectra& spectra, fft::DoubledGrid& product, fft::DoubledGrid& work)
        : plan_(plan), spectra_(spectra), product_(product), work_(work) {}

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
    const fft::FftPlan& plan_;
    SheetSpectra& spectra_;
    fft::DoubledGrid& product_;
    fft::DoubledGrid& work_;
};

}  // namespace sheet::engine
