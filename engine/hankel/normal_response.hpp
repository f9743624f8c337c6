// Plane-wave response of the normal (layered) section and the plane-wave normal field.
//
// The earth below the sheet is the layered section seen through the non-conducting gap of
// thickness DZ0 (layer 1): Λ0 = 1/Y_TE + DZ0, where Y_TE is the TE admittance at the top of
// layer 2 for λ = 0 (the gap carried up exactly, as the kernel step carries it), and the impedance
// seen from the underside of the sheet is Z = −iωμ0·Λ0 (Re Z > 0 for the e^(−iωt) time factor).
#pragma once
#include <complex>
#include <span>

namespace sheet::hankel {

// A gap of at most 1e-6 m counts as none: the sheet lies directly on layer 2 (the kernel step
// treats the same gaps as the thin sheet, so both see one earth).
inline constexpr double kThinSheetGap = 1e-6;
inline double effective_gap(double dz0) { return dz0 > kThinSheetGap ? dz0 : 0.0; }

// The layered section after model input: dz[i−1] = DZ(i), sigma[i−1] = SIGMA(i), i = 1 … NLAYER+1,
// with DZ(1) = DZ0 (the gap) and SIGMA(1) = 0.
struct LayeredSection {
    int nlayer = 0;
    std::span<const double> dz;
    std::span<const double> sigma;
};

struct NormalResponse {
    double omega_mu0 = 0.0;              // ωμ0 = (2π/T)·μ0
    std::complex<double> lambda0;        // Λ0 (m)
    std::complex<double> z;              // Z = −iωμ0·Λ0 (ohm)
    std::complex<float> lambda0_single;  // single-precision copy of Λ0 (header record)
    float re_z = 0.0f;                   // single-precision Re Z (header record and report)
    float im_z = 0.0f;                   // single-precision Im Z
    float abs_lambda0 = 0.0f;            // ILambda0I = |Λ0| of the single-precision copy
    float ro_app = 0.0f;                 // RO_app = ωμ0·|Λ0|² (ohm·m)
};

// ωμ0 = (2π/T)·μ0 in double precision, T a single-precision period in seconds.
double omega_mu0(float period);

// |Λ0| of a single-precision value without overflow: a·√(1 + (b/a)²) with a the larger part.
float overflow_safe_modulus(std::complex<float> value);

// The normal response of the section for period T (runs the layered recursion at λ = 0).
NormalResponse normal_response(float period, const LayeredSection& section);

// The normal response of a restarted run, from the single-precision Λ0 and Z of the header
// record: ωμ0, |Λ0| and RO_app are recomputed; the double-precision Λ0 and Z are the stored ones.
NormalResponse normal_response_from_header(float period, std::complex<float> lambda0, float re_z, float im_z);

// The plane-wave normal field of polarization angle φ for a unit magnetic field just above the
// sheet: H0 = (−sin φ, cos φ, 0) and E0 = V·(cos φ, sin φ) with V = 1/W, W = Snorm + 1/Z, that
// is V = Z/(1 + Snorm·Z) (Ex/Hy of the sheet over the section). All imaginary parts of H0 are 0.
struct PlaneWaveNormalField {
    float h0x = 0.0f, h0y = 0.0f, h0z = 0.0f;
    std::complex<float> v;  // Ex/Hy = Z/(1 + Snorm·Z)
    std::complex<float> e0x, e0y;
};

PlaneWaveNormalField plane_wave_normal_field(float re_z, float im_z, float snorm, float angle_degrees);

}  // namespace sheet::hankel
