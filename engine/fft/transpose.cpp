#include "engine/fft/transpose.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace sheet::fft {

namespace {

void require_size(std::size_t size, std::size_t m, std::size_t n) {
    if (size != m * n) throw std::invalid_argument("transpose: the array does not hold M·N values");
}

}  // namespace

void transpose_in_place(std::span<float> a, std::size_t m, std::size_t n) {
    require_size(a.size(), m, n);
    if (m < 2 || n < 2) return;  // a row or a column reads the same either way
    const std::vector<float> source(a.begin(), a.end());
    transpose_into(source, m, n, a);
}

void transpose_into(std::span<const float> source, std::size_t m, std::size_t n, std::span<float> target) {
    require_size(source.size(), m, n);
    require_size(target.size(), m, n);
    // Tile by tile, so that the values read and written of a tile stay in the cache.
    constexpr std::size_t tile = 32;
    for (std::size_t c0 = 0; c0 < n; c0 += tile)
        for (std::size_t r0 = 0; r0 < m; r0 += tile)
            for (std::size_t c = c0; c < std::min(n, c0 + tile); ++c)
                for (std::size_t r = r0; r < std::min(m, r0 + tile); ++r) target[c + r * n] = source[r + c * m];
}

}  // namespace sheet::fft
