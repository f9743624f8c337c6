/*
 * Computes the three FFT scratch sizes and ends the run when they do not fit into two grid planes
 * of NXY values.
 */
#include "engine/fft_scratch.hpp"

#include <algorithm>

#include "common/errors.hpp"

namespace sheet::engine {

std::array<std::int32_t, 3> fft_scratch_sizes(int NX, int NY) {
    constexpr std::int32_t kIntegerScratch = 0;  // of both passes
    constexpr std::int32_t kFirstRealScratch = 0;
    constexpr std::int32_t kSecondRealScratch = 0;
    // With all three constants 0, NX 64 and NY 32 give {96, 0, 0}.
    return {std::max(kIntegerScratch, NX + NY), kFirstRealScratch, kSecondRealScratch};
}

void check_fft_scratch(const std::array<std::int32_t, 3>& s, std::int32_t NXY) {
    if (std::max(s[0] + s[1], s[2]) > NXY) throw FatalError("<<<  The  FFT  work arrays cannot be allocated  >>>");
}

}  // namespace sheet::engine
