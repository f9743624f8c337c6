#include "engine/fft/line_transform.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace sheet::fft::detail {

namespace {

// Buffer lines are padded so that lines of a power-of-two length do not all fall on the same
// cache sets.
constexpr std::size_t buffer_padding = 8;

// Calls move(grid index, buffer index) for the elements 0 … length − 1 of `count` lines from
// `first` on, running along the grid's consecutive values in the inner loop.
template <class Move>
void for_each_element(const Lines& lines, std::size_t length, std::size_t buffer_step, std::size_t first,
                      std::size_t count, Move move) {
    auto grid_index = [&](std::size_t t, std::size_t e) {
        return (first + t) * lines.line_step + e * lines.element_step;
    };
    if (lines.element_step == 1) {
        for (std::size_t t = 0; t < count; ++t)
            for (std::size_t e = 0; e < length; ++e) move(grid_index(t, e), t * buffer_step + e);
    } else {
        for (std::size_t e = 0; e < length; ++e)
            for (std::size_t t = 0; t < count; ++t) move(grid_index(t, e), t * buffer_step + e);
    }
}

}  // namespace

LineTransform::LineTransform(Lines lines, int block, unsigned flags)
    : lines_(lines),
      block_(block),
      buffer_step_(static_cast<std::size_t>(lines.length) + buffer_padding),
      block_plan_(make_plan(block, flags)),
      single_plan_(make_plan(1, flags)) {}

LineTransform::Buffer LineTransform::make_buffer() const {
    auto* p = fftwf_alloc_complex(static_cast<std::size_t>(block_) * buffer_step_);
    if (p == nullptr) throw std::bad_alloc();
    return Buffer(p);
}

// Planned on a buffer like the ones `run` allocates, so that the plan may run on them.
OwnedPlan LineTransform::make_plan(int howmany, unsigned flags) const {
    const Buffer buffer = make_buffer();
    const int n = lines_.length, step = static_cast<int>(buffer_step_);
    fftwf_plan plan = fftwf_plan_many_dft(1, &n, howmany, buffer.get(), nullptr, 1, step,
                                          buffer.get(), nullptr, 1, step, FFTW_FORWARD, flags);
    if (plan == nullptr) throw std::runtime_error("FFTW could not plan a doubled-grid transform");
    return OwnedPlan(plan);
}

void LineTransform::run_groups(float* re, float* im, std::size_t first, std::size_t count, Extent extent,
                               std::size_t first_group, std::size_t last_group) const {
    const auto length = static_cast<std::size_t>(lines_.length);
    const Buffer buffer = make_buffer();
    fftwf_complex* b = buffer.get();
    const auto block = static_cast<std::size_t>(block_);
    const std::size_t end = std::min(count, last_group * block);
    for (std::size_t done = first_group * block; done < end;) {
        const std::size_t n = end - done >= block ? block : 1;
        for_each_element(lines_, extent.read, buffer_step_, first + done, n, [&](std::size_t g, std::size_t k) {
            b[k][0] = re[g];
            b[k][1] = im[g];
        });
        for (std::size_t t = 0; t < n; ++t)
            for (std::size_t e = extent.read; e < length; ++e) b[t * buffer_step_ + e][0] = b[t * buffer_step_ + e][1] = 0.0f;
        fftwf_execute_dft(n == block ? block_plan_.get() : single_plan_.get(), b, b);
        for_each_element(lines_, extent.kept, buffer_step_, first + done, n, [&](std::size_t g, std::size_t k) {
            re[g] = b[k][0];
            im[g] = b[k][1];
        });
        done += n;
    }
}

void LineTransform::run(float* re, float* im, std::size_t first, std::size_t count, const WorkerPool* pool,
                        Extent extent) const {
    extent.read = std::min(extent.read, static_cast<std::size_t>(lines_.length));
    extent.kept = std::min(extent.kept, static_cast<std::size_t>(lines_.length));
    const auto block = static_cast<std::size_t>(block_);
    const std::size_t groups = (count + block - 1) / block;
    if (pool == nullptr) {
        run_groups(re, im, first, count, extent, 0, groups);
        return;
    }
    pool->run(groups, [&](std::size_t g0, std::size_t g1) { run_groups(re, im, first, count, extent, g0, g1); });
}

}  // namespace sheet::fft::detail
