/*
 * Finds the transfer pair by Cramer's rule and reports it as singular instead of returning NaN.
 * That happens when Den is not finite, lies within the rounding noise of its two products, or
 * gives a non-finite quotient. divide keeps the division in float range by dividing out d's larger
 * part first.
 */
#include "engine/core/transfer_pair.hpp"

#include <cmath>

namespace sheet::core {

namespace {

bool is_finite(Complex w) { return std::isfinite(w.real()) && std::isfinite(w.imag()); }

// Example: term1 = term2 = 1 gives Den 0, which is at most 16·ε·2, so the pair counts as noise.
bool is_noise(Complex den, Complex term1, Complex term2) {
    const float scale = std::abs(term1) + std::abs(term2);
    return std::abs(den) <= detail::kSingularDen * scale;
}

}  // namespace

Complex divide(Complex n, Complex d) {
    const float a = n.real();
    const float b = n.imag();
    const float c = d.real();
    const float e = d.imag();
    // With |c| ≥ |e|, r = e/c stays within ±1, so den = c + e·r never squares c.
    if (std::fabs(c) >= std::fabs(e)) {
        const float r = e / c;
        const float den = c + e * r;
        return {(a + b * r) / den, (b - a * r) / den};
    }
    const float r = c / e;
    const float den = c * r + e;
    return {(a * r + b) / den, (b * r - a) / den};
}

TransferPair TF_PAIR(Complex f1, Complex hx1, Complex hy1, Complex f2, Complex hx2, Complex hy2) {
    const Complex term1 = hx1 * hy2;
    const Complex term2 = hx2 * hy1;
    const Complex den = term1 - term2;
    if (!is_finite(den) || is_noise(den, term1, term2)) {
        return {{}, {}, true};
    }
    const Complex tx = divide(f1 * hy2 - f2 * hy1, den);
    const Complex ty = divide(hx1 * f2 - hx2 * f1, den);
    if (!is_finite(tx) || !is_finite(ty)) {
        return {{}, {}, true};
    }
    return {tx, ty, false};
}

}  // namespace sheet::core
