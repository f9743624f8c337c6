#include "engine/fft/doubled_grid.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <fftw3.h>

namespace sheet::fft {

void DoubledGrid::FreeFloats::operator()(float* p) const { fftwf_free(p); }

DoubledGrid::Floats DoubledGrid::allocate(std::size_t count) {
    if (count == 0) throw std::invalid_argument("DoubledGrid: the grid has no cells");
    auto* p = fftwf_alloc_real(count);
    if (p == nullptr) throw std::bad_alloc();
    return Floats(p);
}

DoubledGrid::DoubledGrid(GridShape shape)
    : shape_(shape), block_(allocate(2 * shape.ntot())) {
    fill_zero();
}

void DoubledGrid::fill_zero() { std::fill_n(block_.get(), 2 * size(), 0.0f); }

}  // namespace sheet::fft
