#include "engine/fft/transpose.hpp"

#include <stdexcept>
#include <utility>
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
    // The element at position k = r + c·M moves to c + r·N = k·N mod (M·N − 1); the last
    // element stays where it is.
    const std::size_t last = m * n - 1;
    std::vector<bool> moved(last, false);
    for (std::size_t start = 1; start < last; ++start) {
        if (moved[start]) continue;
        float carried = a[start];
        std::size_t position = start;
        do {
            position = position * n % last;
            std::swap(carried, a[position]);
            moved[position] = true;
        } while (position != start);
    }
}

void transpose_into(std::span<const float> source, std::size_t m, std::size_t n,
                    std::span<float> target) {
    require_size(source.size(), m, n);
    require_size(target.size(), m, n);
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t r = 0; r < m; ++r) target[c + r * n] = source[r + c * m];
}

}  // namespace sheet::fft
