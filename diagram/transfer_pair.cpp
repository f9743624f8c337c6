/*
 * Solves f = tx·hx + ty·hy from both polarizations by Cramer's rule. The pair is singular, with
 * zero values, when the determinant or either quotient is not finite, or the determinant is noise.
 */
#include "diagram/transfer_pair.hpp"

#include <cmath>

namespace sheet::diagram {

namespace {

bool is_finite(Complex w) { return std::isfinite(w.real()) && std::isfinite(w.imag()); }

bool is_noise(Complex den, Complex term1, Complex term2) {
    const float scale = std::abs(term1) + std::abs(term2);
    // Relative test: the determinant counts as noise when it is within kSingularDen of the size of
    // the two products it cancels.
    return std::abs(den) <= detail::kSingularDen * scale;
}

}  // namespace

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

}  // namespace sheet::diagram
