/*
 * Derives the section's plane-wave response. normal_response runs the layer recursion looking down
 * at λ = 0 with p = −iωμ0, turns the TE quantity at the top of layer 2 into 1/Y, and adds the gap.
 * It hands Λ0 and Z to finish, which adds single-precision copies, |Λ0| and RO_app; a restarted
 * run reaches finish from header values instead. plane_wave_normal_field builds the normal field
 * of one polarization from Z.
 */
#include "engine/hankel/normal_response.hpp"

#include <cmath>

#include "engine/hankel/layer_recur.hpp"

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMu0 = 1.2566370614359173e-06;
constexpr double kPi = 3.141592653589793;

// Fills the single-precision copies, |Λ0| and RO_app from ωμ0, Λ0 and Z.
NormalResponse finish(double omega_mu0, cd lambda0, cd z, std::complex<float> lambda0_single, float re_z, float im_z) {
    NormalResponse r;
    r.omega_mu0 = omega_mu0;
    r.lambda0 = lambda0;
    r.z = z;
    r.lambda0_single = lambda0_single;
    r.re_z = re_z;
    r.im_z = im_z;
    r.abs_lambda0 = overflow_safe_modulus(lambda0_single);
    const double abs_lambda0 = r.abs_lambda0;
    // |Z| = ωμ0·|Λ0|, so |Z|²/(ωμ0) = ωμ0·|Λ0|².
    r.ro_app = static_cast<float>(abs_lambda0 * abs_lambda0 * omega_mu0);
    return r;
}

}  // namespace

// Example: T = 1 s gives 2π·μ0 ≈ 7.896e-6.
double omega_mu0(float period) { return kTwoPi / static_cast<double>(period) * kMu0; }

float overflow_safe_modulus(std::complex<float> value) {
    const float a = std::abs(value.real());
    const float b = std::abs(value.imag());
    if (a > b) return a * std::sqrt(1.0f + (b / a) * (b / a));
    if (b != 0.0f) return b * std::sqrt(1.0f + (a / b) * (a / b));
    return 0.0f;
}

NormalResponse normal_response(float period, const LayeredSection& section) {
    const double wm = omega_mu0(period);
    const cd p(0.0, -wm);
    LayerReflections reflections;
    layer_recur(kLookingDown, section.nlayer, section.dz, section.sigma, p, 0.0, reflections);
    const cd eta2 = reflections.ETA(2);
    // From A = (1 − Y/η2)/2 it follows that Y = η2(1 − 2A); the recursion never crosses layer 1,
    // so the gap is added here.
    const cd q2 = reflections.A(1, 2, 2);
    // 1/Y_TE at the top of layer 2, carried up through the gap DZ(1) (exact for the plane wave).
    const cd lambda0 = (1.0 / eta2) / (1.0 - 2.0 * q2) + effective_gap(section.dz[0]);
    const cd z = p * lambda0;
    return finish(wm, lambda0, z, std::complex<float>(lambda0), static_cast<float>(z.real()),
                  static_cast<float>(z.imag()));
}

NormalResponse normal_response_from_header(float period, std::complex<float> lambda0, float re_z, float im_z) {
    return finish(omega_mu0(period), cd(lambda0), cd(re_z, im_z), lambda0, re_z, im_z);
}

PlaneWaveNormalField plane_wave_normal_field(float re_z, float im_z, float snorm, float angle_degrees) {
    const float phi = static_cast<float>(angle_degrees / 180.0 * kPi);
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    const double zz = static_cast<double>(re_z) * re_z + static_cast<double>(im_z) * im_z;
    // W = Snorm + 1/Z = (Snorm + Re Z/|Z|²) − i·Im Z/|Z|².
    const cd w(snorm + re_z / zz, -im_z / zz);
    // V = 1/W is formed as conj(W)/|W|²; with φ = 0 this gives H0 = (0, 1, 0) and E0 = (V, 0).
    const cd v = std::conj(w) / std::norm(w);
    PlaneWaveNormalField field;
    field.h0x = -s;
    field.h0y = c;
    field.h0z = 0.0f;
    field.v = std::complex<float>(v);
    field.e0x = std::complex<float>(v * static_cast<double>(c));
    field.e0y = std::complex<float>(v * static_cast<double>(s));
    return field;
}

}  // namespace sheet::hankel
