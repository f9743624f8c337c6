/*
 * Turns the normal earth under the sheet into the two dipole spectra and their radial basic
 * functions. dipole_earth fixes the per-step constants. under_sheet runs the layer recursion at
 * one λ and, with a gap, carries the admittance up through it. dipole_spectrum forms 1/D or Rf/2
 * from that. dipole_basis samples the spectrum on a table's λ values, applies the distance decay
 * and transforms both functions.
 */
#include "engine/kernel/mdip_spectra.hpp"

#include <vector>

#include "engine/hankel/clamped_exp.hpp"
#include "engine/hankel/layer_recur.hpp"

namespace sheet::kernel {
namespace {

using cd = std::complex<double>;

// What the passes need of the earth under the sheet at one wavenumber.
struct UnderSheet {
    cd D;               // λ + Y_s + K0
    cd y_minus_lambda;  // Y_s − λ
};

UnderSheet under_sheet(const DipoleEarth& e, double lambda) {
    hankel::LayerReflections r;
    hankel::layer_recur(hankel::kLookingDown, e.section.nlayer, e.section.dz, e.section.sigma, e.p, lambda, r);
    const cd eta = r.ETA(2);
    const cd a_te = r.A(1, 2, 2);
    const cd y = eta * (1.0 - 2.0 * a_te);
    // η2 − λ = p·σ2/(λ + η2) without cancellation.
    const cd x1 = e.p * e.sigma2 / (lambda + eta);
    // Without a gap, Y_s − λ = (η2 − λ) − 2·A_TE·η2, so the small difference comes from x1 rather
    // than from subtracting λ from Y.
    if (e.dz0 == 0.0) return {lambda + y + e.K0, x1 - 2.0 * a_te * eta};
    const double d = e.dz0;
    const cd y2 = 1.0 / (d + 1.0 / y);
    // Y2 − λ = ((Y − λ) − λ·d·Y)/(1 + d·Y).
    const cd y2_minus_lambda = (x1 - 2.0 * a_te * eta - lambda * d * y) / (1.0 + d * y);
    // D = λ·(1 + λ·DZ0) + Y2 + K0 and Y_s − λ = (Y2 − λ) + λ²·DZ0, the gap admittance Y_s = Y2 +
    // λ²·DZ0 in both.
    return {lambda * (1.0 + lambda * d) + y2 + e.K0, y2_minus_lambda + lambda * lambda * d};
}

}  // namespace

DipoleEarth dipole_earth(float period, float snorm, const hankel::LayeredSection& section, double dz0) {
    DipoleEarth e;
    e.section = section;
    e.omega_mu0 = hankel::omega_mu0(period);
    e.p = cd(0.0, -e.omega_mu0);
    e.K0 = e.p * static_cast<double>(snorm);
    e.sigma2 = section.sigma[1];
    e.dz0 = hankel::effective_gap(dz0);
    return e;
}

cd dipole_spectrum(const DipoleEarth& earth, DipolePass pass, double lambda) {
    const UnderSheet u = under_sheet(earth, lambda);
    if (pass == DipolePass::electric) return 1.0 / u.D;
    // Induced: (Y_s − λ + K0)/(2D), which is Rf/2 built on the cancellation-free numerator.
    return 0.5 * (u.y_minus_lambda + earth.K0) / u.D;
}

DipoleBasis dipole_basis(const hankel::HankelFilters& filters, const hankel::RadialTable& table,
                         const DipoleEarth& earth, DipolePass pass, double d) {
    const std::size_t n = table.lambda.size();
    std::vector<cd> weighted(n), plain(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double lambda = table.lambda[k];
        const cd s = dipole_spectrum(earth, pass, lambda);
        // Both basic functions share the decay e^(−λd), passed through the engine's exponent
        // clamp.
        const double e = hankel::exp_clamp(-lambda * d, hankel::kEngineExpLimit);
        weighted[k] = s * lambda * e;
        plain[k] = s * e;
    }
    DipoleBasis out{hankel::direct_transform(filters, table, weighted),
                    hankel::direct_transform(filters, table, plain)};
    // Only the electric pass is scaled: G and DG of the weighted function by +iωμ0, those of the
    // plain function by −iωμ0.
    if (pass == DipolePass::electric) {
        const cd i_omega_mu0(0.0, earth.omega_mu0);
        for (std::size_t j = 0; j < table.r.size(); ++j) {
            out.weighted.G[j] *= i_omega_mu0;
            out.weighted.DG[j] *= i_omega_mu0;
            out.plain.G[j] *= -i_omega_mu0;
            out.plain.DG[j] *= -i_omega_mu0;
        }
    }
    return out;
}

}  // namespace sheet::kernel
