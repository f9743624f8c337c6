// LAYER_RECUR: TE and TM reflection quantities of the layered section for one horizontal
// wavenumber λ, with their λ-derivatives, carried across interfaces and layers without forming
// differences of nearly equal numbers.
//
// Layers are numbered 1 … N+1 (N = NLAYER ≤ 22): layer 1 is the upper half-space of the
// recursion (the non-conducting gap under the sheet), layer N+1 the lower half-space, layers
// 2 … N have thicknesses DZ(i) and must conduct (SIGMA > 0). With k_i² = λ² + p·SIGMA(i) and
// η_i its principal root, A(m, d, i) = (1 − Y/Y_i)/2 = R/(1 + R) for mode m (1: TE with
// Y_i = η_i, 2: TM with Y_i = SIGMA(i)/η_i) at boundary d (1: bottom, 2: top) of layer i, where Y
// is the admittance seen from that boundary toward the half-space at which the recursion starts.
// B(m, d, i) = dA(m, d, i)/dλ.
#pragma once
#include <array>
#include <complex>
#include <span>

#include "common/limits.hpp"

namespace sheet::hankel {

// CSQRT_PR: principal square root (real part ≥ 0) through a scaled modulus; 0 for 0.
std::complex<double> csqrt_pr(std::complex<double> z);

// CABS_SC: |z| as max(|x|, |y|)·√(1 + (min/max)²); 0 for 0.
double cabs_sc(std::complex<double> z);

// ONE_MINUS_EXP: 1 − e^(−z), accurate for small |Re z| (Taylor series below 0.2) and with the
// imaginary part through sin²(θ/2).
std::complex<double> one_minus_exp(std::complex<double> z);

// Results of LAYER_RECUR, indexed as named (1-based). Fixed size: the recursion allocates nothing.
class LayerReflections {
public:
    std::complex<double>& ETA(int i) { return eta_[i - 1]; }
    std::complex<double> ETA(int i) const { return eta_[i - 1]; }
    std::complex<double>& A(int m, int d, int i) { return a_[index(m, d, i)]; }
    std::complex<double> A(int m, int d, int i) const { return a_[index(m, d, i)]; }
    std::complex<double>& B(int m, int d, int i) { return b_[index(m, d, i)]; }
    std::complex<double> B(int m, int d, int i) const { return b_[index(m, d, i)]; }

private:
    static int index(int m, int d, int i) { return (m - 1) + 2 * (d - 1) + 4 * (i - 1); }
    std::array<std::complex<double>, kLayerEntries> eta_{};
    std::array<std::complex<double>, 4 * kLayerEntries> a_{};
    std::array<std::complex<double>, 4 * kLayerEntries> b_{};
};

// Direction of the recursion.
inline constexpr int kLookingDown = 0;  // flag ≤ 0: starts in the lower half-space, runs upward
inline constexpr int kLookingUp = 1;    // flag > 0: starts in the upper half-space, runs downward

// LAYER_RECUR (flag, N, DZ, SIGMA, p, λ) → ETA, A, B. dz[i−1] and sigma[i−1] hold DZ(i) and
// SIGMA(i); both need N + 1 entries. Entries the recursion does not reach keep their values.
void layer_recur(int flag, int n, std::span<const double> dz, std::span<const double> sigma, std::complex<double> p,
                 double lambda, LayerReflections& out);

}  // namespace sheet::hankel
