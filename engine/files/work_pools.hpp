// The four storage pools of a modelling run and the plane views the steps use.
//
// Pool A and pool C hold 8 grid planes each (or 2 doubled-grid planes of 4 NXY words), pool B
// and pool D one grid plane each. The pools are sized to the run's NXY (at most NXY_MAX), so a
// run keeps 18 NXY words in memory; all larger data live in the work file and the kernel file.
// Pools A and C are also the two complex doubled-grid arrays of the operator application: the
// real parts in planes 1-4, the imaginary parts in planes 5-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/fft/doubled_grid.hpp"

namespace sheet::engine {

static_assert(sizeof(float) == 4, "the pools hold 4-byte words");

class WorkPools {
public:
    explicit WorkPools(fft::GridShape shape);

    std::int32_t NXY() const { return nxy_; }

    // Grid plane k = 1..8 of pool A or C (NXY words each).
    std::span<float> A(int k) { return plane(a_, k); }
    std::span<float> C(int k) { return plane(c_, k); }
    // Doubled-grid plane h = 1..2 of pool A or C (4 NXY words: A1..A4 and A5..A8).
    std::span<float> A_doubled(int h) { return doubled(a_, h); }
    std::span<float> C_doubled(int h) { return doubled(c_, h); }
    // The single planes of pools B and D (read buffers).
    std::span<float> B() { return b_; }
    std::span<float> D() { return d_; }
    // Pool A or C as one complex doubled-grid array.
    fft::DoubledGrid& A_grid() { return a_; }
    fft::DoubledGrid& C_grid() { return c_; }

private:
    std::span<float> plane(fft::DoubledGrid& pool, int k);
    std::span<float> doubled(fft::DoubledGrid& pool, int h);

    std::int32_t nxy_;
    fft::DoubledGrid a_, c_;
    std::vector<float> b_, d_;
};

}  // namespace sheet::engine
