// One complex array on the doubled grid: 2NX × 2NY values, x index fastest, held as a real-part
// array and an imaginary-part array of NTOT single-precision values each.
#pragma once
#include <memory>
#include <span>

#include "engine/fft/grid_shape.hpp"

namespace sheet::fft {

// One block holds the real parts followed directly by the imaginary parts (as in the kernel
// file), aligned the way FFTW wants it: the run's plan (FftPlan) may transform any DoubledGrid of
// its shape in place because every one has the same alignment and the same distance between its
// real and imaginary parts. Movable, not copyable: a copy would double the memory of the step.
class DoubledGrid {
public:
    explicit DoubledGrid(GridShape shape);  // all values 0

    GridShape shape() const { return shape_; }
    std::size_t size() const { return shape_.ntot(); }

    std::span<float> re() { return {block_.get(), size()}; }
    std::span<float> im() { return {block_.get() + size(), size()}; }
    std::span<const float> re() const { return {block_.get(), size()}; }
    std::span<const float> im() const { return {block_.get() + size(), size()}; }

    void fill_zero();

private:
    struct FreeFloats {
        void operator()(float* p) const;
    };
    using Floats = std::unique_ptr<float[], FreeFloats>;
    static Floats allocate(std::size_t count);

    GridShape shape_;
    Floats block_;
};

}  // namespace sheet::fft
