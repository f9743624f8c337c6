// One complex array on the doubled grid: 2NX × 2NY values, x index fastest, held as a real-part
// array and an imaginary-part array of NTOT single-precision values each.
#pragma once
#include <memory>
#include <span>

#include "engine/fft/grid_shape.hpp"

namespace sheet::fft {

// One block holds the real parts followed directly by the imaginary parts, as a doubled-grid
// array lies in the kernel file. Movable, not copyable: a copy would add a third array to the
// two that an operator application keeps in memory.
class DoubledGrid {
public:
    explicit DoubledGrid(GridShape shape);  // all values 0
    DoubledGrid(const DoubledGrid&) = delete;
    DoubledGrid& operator=(const DoubledGrid&) = delete;
    DoubledGrid(DoubledGrid&&) noexcept = default;
    DoubledGrid& operator=(DoubledGrid&&) noexcept = default;

    GridShape shape() const { return shape_; }
    std::size_t size() const { return shape_.ntot(); }

    std::span<float> re() { return {block_.get(), size()}; }
    std::span<float> im() { return {block_.get() + size(), size()}; }
    std::span<const float> re() const { return {block_.get(), size()}; }
    std::span<const float> im() const { return {block_.get() + size(), size()}; }

    void fill_zero();

private:
    struct FreeBlock {
        void operator()(float* p) const;
    };
    GridShape shape_;
    std::unique_ptr<float[], FreeBlock> block_;
};

}  // namespace sheet::fft
