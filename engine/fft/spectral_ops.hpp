// Element-by-element operations on the real and imaginary arrays of doubled-grid arrays.
#pragma once
#include <cstddef>
#include <span>

#include "engine/fft/doubled_grid.hpp"

namespace sheet::fft::detail {

inline void negate(std::span<float> a) {
    for (float& v : a) v = -v;
}

inline void divide(std::span<float> a, float divisor) {
    for (float& v : a) v /= divisor;
}

// p := p·conj(s), element by element.
inline void multiply_by_conjugate(DoubledGrid& p, const DoubledGrid& s) {
    // (pr + i·pi)·(sr − i·si) = (pr·sr + pi·si) + i·(pi·sr − pr·si). Both results are computed
    // before either is stored, because each uses both old parts. The loop runs over p's size, so s
    // must be at least as long.
    auto pr = p.re(), pi = p.im();
    auto sr = s.re(), si = s.im();
    for (std::size_t k = 0; k < pr.size(); ++k) {
        const float re = pr[k] * sr[k] + pi[k] * si[k];
        const float im = pi[k] * sr[k] - pr[k] * si[k];
        pr[k] = re;
        pi[k] = im;
    }
}

// p := p + factor·conj(s).
inline void add_scaled_conjugate(DoubledGrid& p, const DoubledGrid& s, float factor) {
    auto pr = p.re(), pi = p.im();
    auto sr = s.re(), si = s.im();
    for (std::size_t k = 0; k < pr.size(); ++k) {
        // conj(s) flips the sign of the imaginary part, so that part is subtracted.
        pr[k] += factor * sr[k];
        pi[k] -= factor * si[k];
    }
}

// p := p + q.
inline void add(DoubledGrid& p, const DoubledGrid& q) {
    auto pr = p.re(), pi = p.im();
    auto qr = q.re(), qi = q.im();
    for (std::size_t k = 0; k < pr.size(); ++k) {
        // Runs over p's size; q must be at least as long.
        pr[k] += qr[k];
        pi[k] += qi[k];
    }
}

}  // namespace sheet::fft::detail
