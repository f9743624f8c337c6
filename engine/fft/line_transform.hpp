// 1-D Fourier transforms along the lines (rows or columns) of a split-array doubled grid: the
// building block of FftPlan's x pass and y pass.
//
// FFTW transforms interleaved complex data fastest, and its fast plans are found only by timing
// (FFTW_MEASURE), which may pick a different algorithm in every run and so change the last bits
// of the results. Copying a block of lines into a small interleaved buffer, transforming it into a
// second one and copying it back is as fast with the heuristic plans of FFTW_ESTIMATE, which give
// the same result in every run.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include <fftw3.h>

#include "engine/fft/line_block.hpp"
#include "engine/fft/worker_pool.hpp"

namespace sheet::fft::detail {

using fft::BlockMove;
using fft::LineBlock;

// FFTW's planner keeps state of its own and serves one thread at a time: plans are made and
// destroyed under one lock, so that operators may be made on several threads at once.
struct DestroyPlan {
    void operator()(fftwf_plan p) const;
};
using OwnedPlan = std::unique_ptr<std::remove_pointer_t<fftwf_plan>, DestroyPlan>;

// Where the lines of one pass lie: element e of line l is value l·line_step + e·element_step.
struct Lines {
    int length;
    std::size_t element_step;
    std::size_t line_step;
};

// The elements of each line that a transform reads (the others count as 0) and writes back
// (the others keep their values): the first `read` and the first `kept`.
struct Extent {
    std::size_t read = static_cast<std::size_t>(-1);
    std::size_t kept = static_cast<std::size_t>(-1);
};

class LineTransform {
public:
    // Plans transforms of `lines`, at most `block` of them per buffer load, with FFTW `flags`.
    LineTransform(Lines lines, int block, unsigned flags);

    // Transforms the lines first, first + 1, ..., first + count − 1 of (re, im) in place. With
    // a pool, the groups of `block` lines are shared out among its threads; every line is
    // transformed by the same plan whatever the number of threads. `extent` limits the elements
    // of each line that are read and written back.
    void run(float* re, float* im, std::size_t first, std::size_t count, const WorkerPool* pool = nullptr,
             Extent extent = {}) const;

    // The same for the lines 0 … count − 1, filling each buffer load with `load` and emptying it
    // with `store`, so that a caller can form the values as they are loaded and put them where
    // they are needed.
    void run(std::size_t count, const WorkerPool* pool, const BlockMove& load, const BlockMove& store) const;

    // Copies the first `read` elements of the block's lines from (re, im), which holds lines laid
    // out as this transform's, and zeros the others.
    void load(const LineBlock& block, const float* re, const float* im, std::size_t read) const;
    // Copies the first `kept` elements of the block's lines into (re, im), laid out as `target`.
    static void store(const LineBlock& block, const Lines& target, float* re, float* im, std::size_t kept);

    const Lines& lines() const { return lines_; }

private:
    struct FreeBuffer {
        void operator()(fftwf_complex* p) const { fftwf_free(p); }
    };
    using Buffer = std::unique_ptr<fftwf_complex[], FreeBuffer>;
    Buffer make_buffer() const;
    // The groups `first_group` … `last_group` − 1 of the lines 0 … count − 1.
    void run_groups(std::size_t count, const BlockMove& load, const BlockMove& store, std::size_t first_group,
                    std::size_t last_group) const;
    OwnedPlan make_plan(int howmany, unsigned flags) const;

    Lines lines_;
    int block_;
    std::size_t buffer_step_;  // distance of two lines in the buffer
    OwnedPlan block_plan_;     // `block` lines
    OwnedPlan single_plan_;    // one line, for the lines left over after the last full block
};

}  // namespace sheet::fft::detail
