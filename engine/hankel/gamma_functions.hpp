// Gamma-function numerics of the filter coefficient generator: LGAM_RATIO and GAMMA_R.
#pragma once
#include <complex>

namespace sheet::hankel {

// LGAM_RATIO: L(z) = log Γ((1+nu+mu)/2 − iπz) − log Γ((1+nu−mu)/2 + iπz) for complex z, from a
// shifted Stirling difference written without cancellation. The imaginary part is reduced to
// (−π, π]; only e^L is meaningful.
std::complex<double> lgam_ratio(std::complex<double> z, double nu, double mu);

// GAMMA_R: Γ(x) for real x > 0 (Stirling series, shifted by 10 for x ≤ 10).
double gamma_r(double x);

}  // namespace sheet::hankel
