/*
 * Computes gamma-function values for the filter coefficient generator. lgam_ratio forms two gamma
 * arguments from z and shifts both by the same whole count m from stirling_shift, so that the
 * Stirling series converges. It evaluates the difference at the shifted points with
 * stirling_difference, undoes the shift with a product of m ratios and reduces the imaginary part.
 * gamma_r evaluates the same series for real arguments.
 */
#include "engine/hankel/gamma_functions.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;

// B_2k / (2k·(2k−1)), k = 1 … 10: the coefficients of the Stirling series of log Γ.
constexpr std::array<double, 10> kStirling = {1.0 / 12.0,         -1.0 / 360.0,        1.0 / 1260.0, -1.0 / 1680.0,
                                              1.0 / 1188.0,       -691.0 / 360360.0,   1.0 / 156.0,  -3617.0 / 122400.0,
                                              43867.0 / 244188.0, -174611.0 / 125400.0};

// Shift count m that moves w1, w2 far enough from the origin for the Stirling series.
int stirling_shift(double pi_u, double v, double mu, cd w1, cd w2) {
    // When |πu| < 12.75, m moves the real part of the chosen argument up to at least sqrt(12.75² −
    // (πu)²), outside a circle of radius 12.75; e.g. πu = 0 and real part 2.3 give m = int(10.45)
    // + 1 = 11.
    constexpr double kRadius = 12.75;
    int m = 0;
    if (std::abs(pi_u) < kRadius) {
        const double s = std::sqrt(kRadius * kRadius - pi_u * pi_u);
        const cd w = (mu / (2.0 * std::numbers::pi) + v > 0.0) ? w2 : w1;
        if (w.real() < s) m = static_cast<int>(s - w.real()) + 1;
    }
    // One more step keeps the shifted second argument from lying within 1 of the imaginary axis.
    if (std::abs(m + w2.real()) < 1.0) m += 1;
    return m;
}

// log Γ(W1) − log Γ(W2) by the Stirling series, arranged so that no large terms cancel.
cd stirling_difference(cd big_w1, cd big_w2) {
    // Equals the difference of the terms (W − ½)·log W − W for W1 and W2, rearranged
    // algebraically; the ½·log 2π terms cancel.
    cd r = (big_w1 - big_w2) * (std::log(big_w1) - 1.0) + (big_w2 - 0.5) * std::log(big_w1 / big_w2);
    const cd inv_sq1 = 1.0 / (big_w1 * big_w1);
    const cd inv_sq2 = 1.0 / (big_w2 * big_w2);
    cd p1 = 1.0 / big_w1;
    cd p2 = 1.0 / big_w2;
    // Each coefficient multiplies the next odd power 1/W, 1/W³, and so on, and the two series are
    // subtracted term by term.
    for (double coefficient : kStirling) {
        r += coefficient * (p1 - p2);
        p1 *= inv_sq1;
        p2 *= inv_sq2;
    }
    return r;
}

// The angle brought into (−π, π] by whole turns.
double principal_angle(double angle) {
    const double turn = 2.0 * std::numbers::pi;
    // For example, 3π rounds to 2 turns, giving −π, which the check below lifts to π.
    angle -= turn * std::round(angle / turn);
    if (angle > std::numbers::pi) angle -= turn;
    if (angle <= -std::numbers::pi) angle += turn;
    return angle;
}

}  // namespace

cd lgam_ratio(cd z, double nu, double mu) {
    const double pi = std::numbers::pi;
    const double u = z.real();
    const double v = z.imag();
    const cd w1((1.0 + nu + mu) / 2.0 + pi * v, -pi * u);
    const cd w2((1.0 + nu - mu) / 2.0 - pi * v, pi * u);
    const int m = stirling_shift(pi * u, v, mu, w1, w2);
    const cd big_w1 = w1 + static_cast<double>(m);
    const cd big_w2 = w2 + static_cast<double>(m);
    cd r = stirling_difference(big_w1, big_w2);
    if (m > 0) {
        cd product = 1.0;
        // Γ(w + m) = Γ(w)·(w)(w + 1)…(w + m − 1), so the difference of the unshifted logs adds the
        // log of this ratio product, taken with one log call.
        for (int k = 1; k <= m; ++k) product *= (big_w2 - static_cast<double>(k)) / (big_w1 - static_cast<double>(k));
        r += std::log(product);
    }
    return {r.real(), principal_angle(r.imag())};
}

double gamma_r(double x) {
    // For x ≤ 10 the series is evaluated at x + 10, and the result is divided by x(x + 1)…(x + 9)
    // below.
    const bool shifted = x <= 10.0;
    const double y = shifted ? x + 10.0 : x;
    double series = 0.0;
    double power = 1.0 / y;
    for (double coefficient : kStirling) {
        series += coefficient * power;
        power /= y * y;
    }
    // Stirling's formula y^(y−½)·e^(−y)·√(2π)·e^series, written as a product of exponentials.
    double g = std::exp((y - 0.5) * std::log(y)) * std::exp(-y) * std::exp(0.5 * std::log(2.0 * std::numbers::pi)) *
               std::exp(series);
    if (shifted) {
        for (int k = 0; k < 10; ++k) g /= x + k;
    }
    return g;
}

}  // namespace sheet::hankel
