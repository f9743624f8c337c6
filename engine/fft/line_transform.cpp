#include "engine/fft/line_transform.hpp"

#include <algorithm>
#include <mutex>
#include <new>
#include <stdexcept>

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

namespace sheet::fft::detail {

namespace {

// Buffer lines are padded so that lines of a power-of-two length do not all fall on the same
// cache sets.
constexpr std::size_t buffer_padding = 8;

// One row's elements 0 … n − 1 from the grid's split parts into a buffer line of (real,
// imaginary) pairs, and back. The arrays never overlap, which lets the compiler use vector
// instructions.
void interleave(const float* __restrict re, const float* __restrict im, float* __restrict line, std::size_t n) {
    for (std::size_t e = 0; e < n; ++e) {
        line[2 * e] = re[e];
        line[2 * e + 1] = im[e];
    }
}

void split(const float* __restrict line, float* __restrict re, float* __restrict im, std::size_t n) {
    for (std::size_t e = 0; e < n; ++e) {
        re[e] = line[2 * e];
        im[e] = line[2 * e + 1];
    }
}

// The grid offset of the block's row t (row r at r·line_step).
std::size_t row_start(const Lines& lines, const LineBlock& block, std::size_t t) {
    return (block.first + t) * lines.line_step;
}

// The columns of a block are side by side in the grid and one after the other in the buffer:
// copying them transposes tiles of 4 columns × 2 rows, element e of column t at grid value
// (first + t)·line_step + e·element_step (line_step 1).
struct ColumnTiles {
    const Lines& lines;
    const LineBlock& block;

    std::size_t grid(std::size_t t, std::size_t e) const {
        return (block.first + t) * lines.line_step + e * lines.element_step;
    }

    // The grid's values (re, im) of the columns t … t + 3 at the rows e, e + 1 into the buffer.
    static void load_tile(const float* re, const float* im, std::size_t g0, std::size_t g1, float* l0, float* l1,
                          float* l2, float* l3) {
#ifdef __SSE2__
        __m128 r0 = _mm_loadu_ps(re + g0), i0 = _mm_loadu_ps(im + g0);
        __m128 r1 = _mm_loadu_ps(re + g1), i1 = _mm_loadu_ps(im + g1);
        _MM_TRANSPOSE4_PS(r0, i0, r1, i1);  // now the values (e, e + 1) of columns t … t + 3
        _mm_storeu_ps(l0, r0);
        _mm_storeu_ps(l1, i0);
        _mm_storeu_ps(l2, r1);
        _mm_storeu_ps(l3, i1);
#else
        float* line[4] = {l0, l1, l2, l3};
        for (std::size_t c = 0; c < 4; ++c) {
            line[c][0] = re[g0 + c];
            line[c][1] = im[g0 + c];
            line[c][2] = re[g1 + c];
            line[c][3] = im[g1 + c];
        }
#endif
    }

    // The reverse of load_tile.
    static void store_tile(const float* l0, const float* l1, const float* l2, const float* l3, float* re, float* im,
                           std::size_t g0, std::size_t g1) {
#ifdef __SSE2__
        __m128 r0 = _mm_loadu_ps(l0), i0 = _mm_loadu_ps(l1), r1 = _mm_loadu_ps(l2), i1 = _mm_loadu_ps(l3);
        _MM_TRANSPOSE4_PS(r0, i0, r1, i1);
        _mm_storeu_ps(re + g0, r0);
        _mm_storeu_ps(im + g0, i0);
        _mm_storeu_ps(re + g1, r1);
        _mm_storeu_ps(im + g1, i1);
#else
        const float* line[4] = {l0, l1, l2, l3};
        for (std::size_t c = 0; c < 4; ++c) {
            re[g0 + c] = line[c][0];
            im[g0 + c] = line[c][1];
            re[g1 + c] = line[c][2];
            im[g1 + c] = line[c][3];
        }
#endif
    }

    // Calls tile(t, e) for the tiles of the rows 0 … length − 1 (length even, count a multiple of
    // 4 when the grid's line_step is 1) and single(t, e) for every other value.
    template <class Tile, class Single>
    void for_each(std::size_t length, Tile tile, Single single) const {
        const bool tiled = lines.line_step == 1 && block.count % 4 == 0;
        const std::size_t paired = tiled ? length - length % 2 : 0;
        for (std::size_t e = 0; e < paired; e += 2)
            for (std::size_t t = 0; t < block.count; t += 4) tile(t, e);
        for (std::size_t e = paired; e < length; ++e)
            for (std::size_t t = 0; t < block.count; ++t) single(t, e);
    }

    void load(const float* re, const float* im, std::size_t length) const {
        for_each(
            length,
            [&](std::size_t t, std::size_t e) {
                load_tile(re, im, grid(t, e), grid(t, e + 1), block.at(t, e), block.at(t + 1, e), block.at(t + 2, e),
                          block.at(t + 3, e));
            },
            [&](std::size_t t, std::size_t e) {
                block.at(t, e)[0] = re[grid(t, e)];
                block.at(t, e)[1] = im[grid(t, e)];
            });
    }

    void store(float* re, float* im, std::size_t length) const {
        for_each(
            length,
            [&](std::size_t t, std::size_t e) {
                store_tile(block.at(t, e), block.at(t + 1, e), block.at(t + 2, e), block.at(t + 3, e), re, im,
                           grid(t, e), grid(t, e + 1));
            },
            [&](std::size_t t, std::size_t e) {
                re[grid(t, e)] = block.at(t, e)[0];
                im[grid(t, e)] = block.at(t, e)[1];
            });
    }
};

}  // namespace

namespace {

// The one lock of FFTW's planner (see DestroyPlan).
std::mutex& planner_lock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

void DestroyPlan::operator()(fftwf_plan p) const {
    const std::lock_guard hold(planner_lock());
    fftwf_destroy_plan(p);
}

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

// Planned on buffers like the ones `run` allocates, so that the plan may run on them. Out of
// place: FFTW's plans for that are faster here.
OwnedPlan LineTransform::make_plan(int howmany, unsigned flags) const {
    const Buffer in = make_buffer(), out = make_buffer();
    const int n = lines_.length, step = static_cast<int>(buffer_step_);
    const std::lock_guard hold(planner_lock());
    fftwf_plan plan = fftwf_plan_many_dft(1, &n, howmany, in.get(), nullptr, 1, step, out.get(), nullptr, 1, step,
                                          FFTW_FORWARD, flags);
    if (plan == nullptr) throw std::runtime_error("FFTW could not plan a doubled-grid transform");
    return OwnedPlan(plan);
}

void LineTransform::load(const LineBlock& block, const float* re, const float* im, std::size_t read) const {
    read = std::min(read, static_cast<std::size_t>(lines_.length));
    if (lines_.element_step == 1) {
        for (std::size_t t = 0; t < block.count; ++t) {
            const std::size_t g = row_start(lines_, block, t);
            interleave(re + g, im + g, block.at(t, 0), read);
        }
    } else {
        ColumnTiles{lines_, block}.load(re, im, read);
    }
    const std::size_t zeros = static_cast<std::size_t>(lines_.length) - read;
    if (zeros > 0)
        for (std::size_t t = 0; t < block.count; ++t) std::fill_n(block.at(t, read), 2 * zeros, 0.0f);
}

void LineTransform::store(const LineBlock& block, const Lines& target, float* re, float* im, std::size_t kept) {
    kept = std::min(kept, static_cast<std::size_t>(target.length));
    if (target.element_step == 1) {
        for (std::size_t t = 0; t < block.count; ++t) {
            const std::size_t g = row_start(target, block, t);
            split(block.at(t, 0), re + g, im + g, kept);
        }
    } else {
        ColumnTiles{target, block}.store(re, im, kept);
    }
}

void LineTransform::run_groups(std::size_t count, const BlockMove& load, const BlockMove& store,
                               std::size_t first_group, std::size_t last_group) const {
    const Buffer in = make_buffer(), out = make_buffer();
    const auto block = static_cast<std::size_t>(block_);
    const std::size_t end = std::min(count, last_group * block);
    for (std::size_t done = first_group * block; done < end;) {
        const std::size_t n = end - done >= block ? block : 1;
        load(LineBlock{in.get(), buffer_step_, 1, done, n});
        fftwf_execute_dft(n == block ? block_plan_.get() : single_plan_.get(), in.get(), out.get());
        store(LineBlock{out.get(), buffer_step_, 1, done, n});
        done += n;
    }
}

void LineTransform::run(std::size_t count, const WorkerPool* pool, const BlockMove& load,
                        const BlockMove& store) const {
    const auto block = static_cast<std::size_t>(block_);
    const std::size_t groups = (count + block - 1) / block;
    if (pool == nullptr) {
        run_groups(count, load, store, 0, groups);
        return;
    }
    pool->run(groups, [&](std::size_t g0, std::size_t g1) { run_groups(count, load, store, g0, g1); });
}

void LineTransform::run(float* re, float* im, std::size_t first, std::size_t count, const WorkerPool* pool,
                        Extent extent) const {
    float* const line_re = re + first * lines_.line_step;
    float* const line_im = im + first * lines_.line_step;
    run(
        count, pool, [&](const LineBlock& b) { load(b, line_re, line_im, extent.read); },
        [&](const LineBlock& b) { store(b, lines_, line_re, line_im, extent.kept); });
}

}  // namespace sheet::fft::detail
