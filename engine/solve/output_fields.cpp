/*
 * Turns the solver's iterate U into the output fields, one cell at a time. Every function first
 * checks that all of its planes and factor arrays have one cell count, and throws
 * std::invalid_argument if they differ. electric_field and sheet_current both write their result
 * into E0 in place. current_factor fills the array a that sheet_current then reads.
 */
#include "engine/solve/output_fields.hpp"

#include <stdexcept>

namespace sheet::engine {

namespace {

// Called before every loop, so that each index k below n is in range for every array the loop
// touches.
void require_size(std::size_t size, std::size_t expected) {
    if (size != expected) throw std::invalid_argument("output planes of different sizes");
}

void require_plane(fft::ConstPlaneView p, std::size_t n) {
    require_size(p.re.size(), n);
    require_size(p.im.size(), n);
}

}  // namespace

void electric_field(fft::PlaneView E0, fft::ConstPlaneView U, std::span<const float> S, std::span<const float> Sn,
                    float Sr) {
    const std::size_t n = S.size();
    require_plane(E0, n);
    require_plane(U, n);
    require_size(Sn.size(), n);
    for (std::size_t k = 0; k < n; ++k) {
        // Example: S = 40, Sr = 20 and Sn = 20 give q = 3 and relative = 2, so E = U/3 + E0/2.
        const float q = 1.0f + S[k] / Sr;
        const float relative = S[k] / Sn[k];
        E0.re[k] = U.re[k] / q + E0.re[k] / relative;
        E0.im[k] = U.im[k] / q + E0.im[k] / relative;
    }
}

void current_factor(std::span<const float> S, std::span<const float> Sn, float Sr, std::span<float> a) {
    const std::size_t n = S.size();
    require_size(a.size(), n);
    require_size(Sn.size(), n);
    // S = Sn gives a = 0. S = 40, Sn = 20 and Sr = 20 give a = (1 − 0.5)·20 = 10.
    for (std::size_t k = 0; k < n; ++k) a[k] = (1.0f - Sn[k] / S[k]) * Sr;
}

void sheet_current(fft::PlaneView E0, fft::ConstPlaneView U, std::span<const float> a, std::span<const float> R,
                   float Sr) {
    const std::size_t n = a.size();
    require_plane(E0, n);
    require_plane(U, n);
    require_size(R.size(), n);
    for (std::size_t k = 0; k < n; ++k) {
        // b is the cell's coefficient of U in J = a·E0 + b·U.
        const float b = Sr * R[k];
        E0.re[k] = a[k] * E0.re[k] + b * U.re[k];
        E0.im[k] = a[k] * E0.im[k] + b * U.im[k];
    }
}

void add_anomalous_field(fft::PlaneView H0, fft::ConstPlaneView T, float sign) {
    // The size is taken from H0 itself, so the checks below really test H0's imaginary part and T
    // against it.
    const std::size_t n = H0.re.size();
    require_plane(H0, n);
    require_plane(T, n);
    for (std::size_t k = 0; k < n; ++k) {
        H0.re[k] += sign * T.re[k];
        H0.im[k] += sign * T.im[k];
    }
}

}  // namespace sheet::engine
