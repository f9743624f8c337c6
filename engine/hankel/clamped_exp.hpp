// Clamped exponentials EXP_CLAMP and CEXP_CLAMP, shared by the whole engine.
//
// The filter coefficient generator clamps its exponents at 170; the layered recursion, the
// Hankel transforms and the kernel step clamp at 354. A clamped exponent never overflows, and a
// vanishing term contributes about e^(-L) instead of an exact zero.
#pragma once
#include <algorithm>
#include <cmath>
#include <complex>

namespace sheet::hankel {

// Exponent limit of the filter coefficient generator.
inline constexpr double kGeneratorExpLimit = 170.0;
// Exponent limit of the rest of the engine (recursion, transforms, kernel step).
inline constexpr double kEngineExpLimit = 354.0;

// EXP_CLAMP: e^x with x clamped to [-limit, limit].
inline double exp_clamp(double x, double limit) { return std::exp(std::clamp(x, -limit, limit)); }

// CEXP_CLAMP: e^z; an argument whose real part lies below -limit (above limit) is replaced by the
// real number -limit (limit), its imaginary part dropped.
inline std::complex<double> cexp_clamp(std::complex<double> z, double limit) {
    if (z.real() < -limit) return {std::exp(-limit), 0.0};
    if (z.real() > limit) return {std::exp(limit), 0.0};
    return std::exp(z);
}

}  // namespace sheet::hankel
