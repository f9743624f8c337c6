// The layered-earth spectral functions of the magnetic-dipole sources and the radial basic
// functions they give on a radial table.
//
// A magnetic dipole at height h above the sheet (z = −h, z down) meets the normal earth: the
// sheet of conductance Snorm at z = 0 over the layered section. With the TE admittance Y_s seen
// down from the top of the sheet's underside, K0 = −iωμ0·Snorm and D = λ + Y_s + K0:
//   electric spectrum  F(λ) = 1/D                   E at the sheet;
//   induced spectrum   Rf(λ)/2, Rf = (Y_s + K0 − λ)/D   the reflected (image) magnetic field.
// Y_s is the section's Y_TE = η2·(1 − 2·A_TE) when the sheet lies on layer 2. Above a gap
// DZ0 > 0 it is the admittance carried up through the gap as the kernel step carries it:
// Y_s = Y2 + λ²·DZ0 with Y2 = 1/(DZ0 + 1/Y_TE), that is D = λ·(1 + λ·DZ0) + Y2 + K0, so that the
// source fields and the kernels describe one earth (both first order in λ·DZ0; exact at λ = 0).
// Y_s − λ, the numerator of Rf, is formed without cancellation.
//
// For a vertical distance d ≥ 0 a pass transforms K_λ = S·λ·e^(−λd) (the λ-weighted basic
// function) and K_1 = S·e^(−λd) (the plain one), S = F or Rf/2, by the direct transform.
#pragma once
#include <complex>

#include "engine/hankel/hankel_transform.hpp"
#include "engine/hankel/normal_response.hpp"

namespace sheet::kernel {

// The normal earth of the dipole fields, derived once per step (double precision).
struct DipoleEarth {
    hankel::LayeredSection section;  // NLAYER, DZ(1..), SIGMA(1..) with SIGMA(1) = 0
    double omega_mu0 = 0.0;          // ωμ0 = (2π/T)·μ0
    std::complex<double> p;          // −i·ωμ0, the factor of LAYER_RECUR
    std::complex<double> K0;         // −i·ωμ0·Snorm
    double sigma2 = 0.0;             // SIGMA(2)
    double dz0 = 0.0;                // the gap under the sheet (0: the sheet lies on layer 2)
};

// `dz0` is the model's DZ0; a gap of at most 1e-6 m counts as none, as for the kernel step.
DipoleEarth dipole_earth(float period, float snorm, const hankel::LayeredSection& section, double dz0);

enum class DipolePass { electric, induced };

// F(λ) = 1/D for the electric pass, Rf(λ)/2 for the induced pass.
std::complex<double> dipole_spectrum(const DipoleEarth& earth, DipolePass pass, double lambda);

// The basic functions of one pass at distance d on one table. The electric pass scales the
// λ-weighted function by +iωμ0 and the plain one by −iωμ0; the induced pass leaves them as they are.
struct DipoleBasis {
    hankel::RadialFunction weighted;  // from K_λ: feeds XX, XY, YY
    hankel::RadialFunction plain;     // from K_1: feeds X, Y
};

DipoleBasis dipole_basis(const hankel::HankelFilters& filters, const hankel::RadialTable& table,
                         const DipoleEarth& earth, DipolePass pass, double d);

}  // namespace sheet::kernel
