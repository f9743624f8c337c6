// One buffer load of a line transform, which a caller may fill or empty itself: so the values
// of a transform can be formed as they are loaded and put where they are needed as they are
// stored, without a pass over a whole grid of their own.
#pragma once
#include <cstddef>
#include <functional>

namespace sheet::fft {

// The lines first … first + count − 1 of a pass: element e of line first + t at
// values[t·line_step + e·element_step], a (real, imaginary) pair.
struct LineBlock {
    float (*values)[2];
    std::size_t line_step;
    std::size_t element_step;
    std::size_t first;
    std::size_t count;

    float* at(std::size_t t, std::size_t e) const { return values[t * line_step + e * element_step]; }
};

// Fills or empties a buffer load.
using BlockMove = std::function<void(const LineBlock&)>;

}  // namespace sheet::fft
