#include "engine/fft/doubled_grid.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace sheet::fft {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kCacheLine = 64;

// `count` floats, not yet set. A block of 2 MB or more is laid on huge pages where the system
// offers them on request: one page fault and one address-translation entry for every 2 MB instead
// of every 4 KB, which the transforms' column passes, running across the whole array, feel.
float* allocate_block(std::size_t count) {
    const std::size_t bytes = count * sizeof(float);
    const std::size_t alignment = bytes >= kHugePage ? kHugePage : kCacheLine;
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, rounded);
    if (p == nullptr) throw std::bad_alloc();
    if (alignment == kHugePage) ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint: a refusal changes nothing
    return static_cast<float*>(p);
}

}  // namespace

void DoubledGrid::FreeBlock::operator()(float* p) const { std::free(p); }

DoubledGrid::DoubledGrid(GridShape shape) : shape_(shape) {
    if (shape.nx < 1 || shape.ny < 1) throw std::invalid_argument("DoubledGrid: the grid has no cells");
    block_.reset(allocate_block(2 * shape.ntot()));
    fill_zero();
}

void DoubledGrid::fill_zero() { std::fill_n(block_.get(), 2 * size(), 0.0f); }

}  // namespace sheet::fft
