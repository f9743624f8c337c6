// The FFT scratch sizes of the run and their check against the pool planes A7 and A8.
#pragma once
#include <array>
#include <cstdint>

namespace sheet::engine {

// s1 = max(integer scratch of both passes, NX + NY), s2 and s3 the two real scratch sizes. The
// FFT of this implementation takes no caller scratch, so only s1 = NX + NY is not zero.
std::array<std::int32_t, 3> fft_scratch_sizes(int NX, int NY);

// The integer scratch followed by the first real scratch must fit into one grid plane (A7), the
// second real scratch into another (A8); otherwise the run ends with
// "<<<  The  FFT  work arrays cannot be allocated  >>>".
void check_fft_scratch(const std::array<std::int32_t, 3>& sizes, std::int32_t NXY);

}  // namespace sheet::engine
