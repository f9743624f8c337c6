/*
 * Converts impedances and tippers of the e^(−iωt) convention into the apparent resistivity, phase
 * and Parkinson arrows that MT software quotes.
 */
#include "engine/core/mt_quantities.hpp"

#include <cmath>
#include <numbers>

namespace sheet::core {

namespace {
constexpr double kMu0 = 4.0e-7 * std::numbers::pi;
}

double apparent_resistivity(std::complex<double> Z, double period) {
    const double omega_mu0 = 2.0 * std::numbers::pi / period * kMu0;
    return std::norm(Z) / omega_mu0;
}

double impedance_phase(std::complex<double> Z) { return std::arg(std::conj(Z)) * 180.0 / std::numbers::pi; }

InductionArrows parkinson_arrows(std::complex<double> Tzx, std::complex<double> Tzy) {
    // Conjugating gives the e^(+iωt) tipper; negating its parts yields −Re T and +Im T, since Im
    // conj T = −Im T.
    const std::complex<double> tx = std::conj(Tzx);
    const std::complex<double> ty = std::conj(Tzy);
    return {{-tx.real(), -ty.real(), 0.0}, {-tx.imag(), -ty.imag(), 0.0}};
}

}  // namespace sheet::core
