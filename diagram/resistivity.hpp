// Apparent resistivity from impedance, and the normal-field summary values of a report.
#pragma once
#include "diagram/complex_float.hpp"
#include "diagram/polarization_diagram.hpp"

namespace sheet::diagram {

// ωμ0 = (2π / T)·μ0 for the period T > 0 in seconds: the quotient and then the product are
// formed in double precision and each rounded to single precision.
float omega_mu0(float period);

// The impedance diagram with both moduli turned into apparent resistivities |Z|² / ωμ0 (Ohm·m);
// the phases stay those of Z.
TensorDiagram apparent_resistivity(TensorDiagram impedance, float omega_mu0);

// Λ0 = Z0 / (−i·ωμ0), its modulus |Λ0| and the normal apparent resistivity |Λ0|²·ωμ0.
struct NormalSummary {
    Complex lambda0;
    float lambda0_modulus = 0.0F;
    float rho_app = 0.0F;
};

NormalSummary normal_summary(Complex z0, float period);

namespace detail {

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kMu0 = 1.2566370614359173e-06;

}  // namespace detail
}  // namespace sheet::diagram
