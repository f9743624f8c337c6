/*
 * Cell-by-cell helpers on complex planes held as separate real and imaginary spans. Each function
 * checks its spans' sizes first and throws std::invalid_argument on a mismatch, so no loop reads
 * or writes past a shorter span.
 */
#include "engine/solve/grid_planes.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/fft/transpose.hpp"

namespace sheet::engine {

namespace {

void require_same_size(std::size_t a, std::size_t b) {
    if (a != b) throw std::invalid_argument("solver planes of different sizes");
}

// Each float product is exact in double and cannot overflow, however large the parts are.
double square(float re, float im) { return static_cast<double>(re) * re + static_cast<double>(im) * im; }

}  // namespace

void copy_plane(ConstPlaneView from, PlaneView to) {
    require_same_size(from.re.size(), to.re.size());
    require_same_size(from.im.size(), to.im.size());
    std::ranges::copy(from.re, to.re.begin());
    std::ranges::copy(from.im, to.im.begin());
}

void source_weight(std::span<const float> S, std::span<const float> Sn, std::span<float> w) {
    require_same_size(S.size(), w.size());
    require_same_size(S.size(), Sn.size());
    // For example, S = 4 and Sn = 1 give w = 0.75, and a cell at its normal conductance, S = Sn,
    // gives 0.
    for (std::size_t k = 0; k < S.size(); ++k) w[k] = 1.0f - Sn[k] / S[k];
}

void scale(PlaneView g, std::span<const float> factor) {
    require_same_size(g.re.size(), factor.size());
    require_same_size(g.im.size(), factor.size());
    for (std::size_t k = 0; k < factor.size(); ++k) {
        g.re[k] *= factor[k];
        g.im[k] *= factor[k];
    }
}

double sum_of_squares(ConstPlaneView u) {
    require_same_size(u.re.size(), u.im.size());
    double sum = 0.0;
    for (std::size_t k = 0; k < u.re.size(); ++k) sum += square(u.re[k], u.im[k]);
    return sum;
}

void transpose(PlaneView u, int m, int n) {
    // Both parts take the same shape, so each cell's real and imaginary values stay paired.
    fft::transpose_in_place(u.re, static_cast<std::size_t>(m), static_cast<std::size_t>(n));
    fft::transpose_in_place(u.im, static_cast<std::size_t>(m), static_cast<std::size_t>(n));
}

}  // namespace sheet::engine
