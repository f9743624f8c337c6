// The four storage pools of a modelling run and the plane views the steps use.
//
// Pool A and pool C hold 8 grid planes each (or 2 doubled-grid planes of 4 NXY words), pool B
// and pool D one grid plane each. The pools are sized to the run's NXY (at most NXY_MAX), so a
// run keeps 18 NXY words in memory; all larger data live in the work file and the kernel file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sheet::engine {

static_assert(sizeof(float) == 4, "the pools hold 4-byte words");

class WorkPools {
public:
    explicit WorkPools(std::int32_t NXY);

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

private:
    std::span<float> plane(std::vector<float>& pool, int k);
    std::span<float> doubled(std::vector<float>& pool, int h);

    std::int32_t nxy_;
    std::vector<float> a_, b_, c_, d_;
};

}  // namespace sheet::engine
