/*
 * Cell-wise helpers of the solver: the weight 1 − Sn/S, scaling by a real factor, the squared
 * norm, the completion of an iterate together with its change and norm sums, and in-place
 * transposition. All of them except transpose check their array sizes first and throw
 * std::invalid_argument on a mismatch.
 */
#include "engine/solver/solver_planes.hpp"

#include <stdexcept>

#include "engine/fft/transpose.hpp"

namespace sheet::engine {

namespace {

void require_same_size(std::size_t a, std::size_t b) {
    if (a != b) throw std::invalid_argument("solver planes of different sizes");
}

// The squared modulus is formed in double, so that summing many float cells keeps its precision.
double square(float re, float im) { return static_cast<double>(re) * re + static_cast<double>(im) * im; }

}  // namespace

void source_weight(std::span<const float> S, std::span<const float> Sn, std::span<float> w) {
    require_same_size(S.size(), w.size());
    require_same_size(S.size(), Sn.size());
    // Example: S = 40 and Sn = 20 give w = 0.5; S = Sn gives w = 0.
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

// Adds χ0 into next in place. It also adds the squared change from previous and the squared norm
// of the new iterate to sums, which are added to and never reset here.
void complete_iterate(PlaneView next, ConstPlaneView chi0, ConstPlaneView previous, PassSums& sums) {
    require_same_size(next.re.size(), chi0.re.size());
    require_same_size(next.im.size(), chi0.im.size());
    require_same_size(next.re.size(), previous.re.size());
    require_same_size(next.im.size(), previous.im.size());
    require_same_size(next.re.size(), next.im.size());
    // Cell k goes to running sum k mod 4: independent chains of additions that the processor
    // overlaps, in the same order in every run.
    const std::size_t n = next.re.size();
    const auto cell = [&](std::size_t k, double& delta2, double& norm2) {
        const float re = next.re[k] + chi0.re[k], im = next.im[k] + chi0.im[k];
        next.re[k] = re;
        next.im[k] = im;
        delta2 += square(re - previous.re[k], im - previous.im[k]);
        norm2 += square(re, im);
    };
    double d0 = 0.0, d1 = 0.0, d2 = 0.0, d3 = 0.0, n0 = 0.0, n1 = 0.0, n2 = 0.0, n3 = 0.0;
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        cell(k, d0, n0);
        cell(k + 1, d1, n1);
        cell(k + 2, d2, n2);
        cell(k + 3, d3, n3);
    }
    // Up to three leftover cells go to the sums 0, 1 and 2 in turn. For example, n = 7 runs one
    // block of four and then cells 4, 5 and 6.
    if (k < n) cell(k++, d0, n0);
    if (k < n) cell(k++, d1, n1);
    if (k < n) cell(k, d2, n2);
    // The partial sums are combined pairwise in a fixed order, so the total is the same from run
    // to run.
    sums.delta2 += (d0 + d1) + (d2 + d3);
    sums.norm2 += (n0 + n1) + (n2 + n3);
}

void transpose(PlaneView u, int m, int n) {
    // m values fastest become n values fastest; for example, m = NY and n = NX turn a y-fastest
    // plane x fastest.
    fft::transpose_in_place(u.re, static_cast<std::size_t>(m), static_cast<std::size_t>(n));
    fft::transpose_in_place(u.im, static_cast<std::size_t>(m), static_cast<std::size_t>(n));
}

}  // namespace sheet::engine
