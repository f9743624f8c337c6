#include "engine/fft/doubled_grid.hpp"

#include <algorithm>
#include <stdexcept>

namespace sheet::fft {

DoubledGrid::DoubledGrid(GridShape shape) : shape_(shape) {
    if (shape.nx < 1 || shape.ny < 1) throw std::invalid_argument("DoubledGrid: the grid has no cells");
    block_.assign(2 * shape.ntot(), 0.0f);
}

void DoubledGrid::fill_zero() { std::ranges::fill(block_, 0.0f); }

}  // namespace sheet::fft
