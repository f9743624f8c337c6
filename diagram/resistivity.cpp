/*
 * Converts impedance diagrams to apparent resistivity, with ωμ0 derived from the period, and
 * computes the normal-field summary values.
 */
#include "diagram/resistivity.hpp"

namespace sheet::diagram {

float omega_mu0(float period) {
    const auto omega = static_cast<float>(detail::kTwoPi / static_cast<double>(period));
    return static_cast<float>(static_cast<double>(omega) * detail::kMu0);
}

TensorDiagram apparent_resistivity(TensorDiagram impedance, float omega_mu0) {
    for (DirectionRow* mod : {&impedance.main.mod, &impedance.adnl.mod}) {
        for (float& value : *mod) {
            // Only the moduli change. Example: |Z| = 0.01 and ωμ0 = 1e-5 give 10 Ohm·m.
            value = value * value / omega_mu0;
        }
    }
    return impedance;
}

NormalSummary normal_summary(Complex z0, float period) {
    const float wm = omega_mu0(period);
    NormalSummary summary;
    summary.lambda0 = divide(z0, Complex(0.0F, -wm));
    summary.lambda0_modulus = modulus(summary.lambda0);
    // Since |Λ0| = |Z0|/ωμ0, this equals |Z0|²/ωμ0, matching apparent_resistivity.
    summary.rho_app = summary.lambda0_modulus * summary.lambda0_modulus * wm;
    return summary;
}

}  // namespace sheet::diagram
