/*
 * Evaluates the sheet's layered-earth spectral functions at one wavenumber and turns them into
 * radial basic functions on the near and far tables. section_response runs the down-looking layer
 * recursion once per λ. One of four evaluators then combines that result with the setup into near
 * or far values, for the thin sheet or for the gap. table_functions samples the chosen evaluator
 * at every table wavenumber and applies a Hankel transform to each of the four functions. When the
 * receiver lies above the sheet, the last two functions adjust the near Mag.Hs table and the
 * singular constants.
 */
#include "engine/kernel/kernel_spectra.hpp"

#include <cmath>
#include <vector>

#include "engine/hankel/clamped_exp.hpp"
#include "engine/hankel/layer_recur.hpp"

namespace sheet::kernel {
namespace {

using cd = std::complex<double>;
constexpr double kPi = 3.141592653589793;

// The layered section seen down from the top of layer 2 at one wavenumber.
struct SectionResponse {
    double lambda;
    double e;  // E = EXP_CLAMP(λ·zr, 354)
    cd eta;    // η = ETA(2)
    cd a_te, a_tm, b_te, b_tm;
    cd Y;   // TE admittance η·(1 − 2·A_TE)
    cd Z1;  // TM admittance over S0: (σ2/S0)·(1 − 2·A_TM)/η
};

SectionResponse section_response(const KernelSetup& s, const hankel::LayeredSection& section, double lambda) {
    hankel::LayerReflections r;
    // The first index of A and B selects TE (1) or TM (2), as the a_te/a_tm fields read them.
    hankel::layer_recur(hankel::kLookingDown, section.nlayer, section.dz, section.sigma, s.p, lambda, r);
    SectionResponse out;
    out.lambda = lambda;
    out.e = hankel::exp_clamp(lambda * s.zr, hankel::kEngineExpLimit);
    out.eta = r.ETA(2);
    out.a_te = r.A(1, 2, 2);
    out.a_tm = r.A(2, 2, 2);
    out.b_te = r.B(1, 2, 2);
    out.b_tm = r.B(2, 2, 2);
    out.Y = out.eta * (1.0 - 2.0 * out.a_te);
    // S0 must be nonzero: it divides σ2 here.
    out.Z1 = (s.sigma2 / s.s0) * (1.0 - 2.0 * out.a_tm) / out.eta;
    return out;
}

// dY/dλ = λ·Y/η² − 2η·B_TE.
cd dY_dlambda(const SectionResponse& r) { return r.lambda * r.Y / (r.eta * r.eta) - 2.0 * r.eta * r.b_te; }

// dZ1/dλ = (σ2/S0)·(−2·B_TM/η − λ·(1 − 2·A_TM)/η³).
cd dZ1_dlambda(const KernelSetup& s, const SectionResponse& r) {
    const cd eta3 = r.eta * r.eta * r.eta;
    return (s.sigma2 / s.s0) * (-2.0 * r.b_tm / r.eta - r.lambda * (1.0 - 2.0 * r.a_tm) / eta3);
}

SpectralValues near_thin_sheet(const KernelSetup& s, const SectionResponse& r) {
    const double lambda = r.lambda;
    // D is the denominator shared by tor, mag_hs and mag_hz.
    const cd D = lambda + r.Y + s.K0;
    // Y − λ = p·σ2/(λ + η) − 2η·A_TE without cancellation.
    const cd y_minus_lambda = s.p * s.sigma2 / (lambda + r.eta) - 2.0 * r.eta * r.a_te;
    SpectralValues v;
    v.tor = -s.K0 / D;
    v.pol = r.Z1 / (1.0 + r.Z1);
    // Since D − 2λ = Y − λ + K0, the expression −E·(Y − λ + K0)/(2D) equals E·(2λ − D)/(2D) =
    // E·(λ/D − ½). Using y_minus_lambda keeps the cancellation out.
    v.mag_hs = -r.e * (y_minus_lambda + s.K0) / (2.0 * D);  // E·(λ/D − ½)
    v.mag_hz = r.e / D;
    return v;
}

// The admittances of the sheet above the gap DZ0.
struct GapResponse {
    cd Y2;  // 1/(DZ0 + 1/Y)
    cd D2;  // λ·(1 + λ·DZ0) + Y2 + K0
};

GapResponse gap_response(const KernelSetup& s, const SectionResponse& r) {
    GapResponse g;
    // Adds DZ0 to the impedance 1/Y. At DZ0 = 0, Y2 = Y and D2 reduces to the thin sheet's D.
    g.Y2 = 1.0 / (s.dz0 + 1.0 / r.Y);
    g.D2 = r.lambda * (1.0 + r.lambda * s.dz0) + g.Y2 + s.K0;
    return g;
}

SpectralValues near_gap(const KernelSetup& s, const SectionResponse& r) {
    const double lambda = r.lambda;
    const GapResponse g = gap_response(s, r);
    // Z2 = Z1/(1 + K0·DZ0·Z1), which reduces to Z1 at DZ0 = 0.
    const cd Z2 = 1.0 / (1.0 / r.Z1 + s.K0 * s.dz0);
    SpectralValues v;
    v.tor = -s.K0 / g.D2;
    v.pol = Z2 / (1.0 + Z2);
    // Divides numerator and denominator of E·λ/D2 by λ: the sum (1 + λ·DZ0) + (Y2 + K0)/λ is D2/λ.
    v.mag_hs = r.e / ((1.0 + lambda * s.dz0) + (g.Y2 + s.K0) / lambda);  // E·λ/D2
    v.mag_hz = r.e / g.D2;
    return v;
}

SpectralValues far_thin_sheet(const KernelSetup& s, const SectionResponse& r) {
    const double lambda = r.lambda;
    const cd D = lambda + r.Y + s.K0;
    const cd dY = dY_dlambda(r);
    const cd dZ1 = dZ1_dlambda(s, r);
    // Y − λ·Y' = Y·p·σ2/η² + 2λη·B_TE without cancellation.
    const cd y_minus_lambda_dy = r.Y * s.p * s.sigma2 / (r.eta * r.eta) + 2.0 * lambda * r.eta * r.b_te;
    SpectralValues v;
    // With D' = 1 + Y', d(−K0/D)/dλ = K0·D'/D².
    v.tor = s.K0 * (1.0 + dY) / (D * D);
    v.pol = dZ1 / ((1.0 + r.Z1) * (1.0 + r.Z1));
    // With E' = zr·E, d(E·λ/D)/dλ = E·((D − λ·D')/D² + λ·zr/D). Here D − λ·D' = Y − λ·Y' + K0.
    v.mag_hs = r.e * ((y_minus_lambda_dy + s.K0) / (D * D) + lambda * s.zr / D);  // d(E·λ/D)/dλ
    // Mag.Hz stays undifferentiated because the far table transforms it directly.
    v.mag_hz = r.e / D;
    return v;
}

SpectralValues far_gap(const KernelSetup& s, const SectionResponse& r) {
    const double lambda = r.lambda;
    const double d = s.dz0;
    const GapResponse g = gap_response(s, r);
    const cd dY = dY_dlambda(r);
    const cd dZ1 = dZ1_dlambda(s, r);
    const cd one_plus_dY = 1.0 + d * r.Y;
    // From Y2 = Y/(1 + d·Y), Y2' = Y'/(1 + d·Y)², and D2' = 1 + 2λd + Y2'.
    const cd dY2 = dY / (one_plus_dY * one_plus_dY);
    const cd dD2 = 1.0 + 2.0 * lambda * d + dY2;
    // Z2/(1 + Z2) = Z1/W. Its derivative (Z1'·W − Z1·Z1'·(1 + K0·d))/W² collapses to Z1'/W².
    const cd W = 1.0 + r.Z1 + s.K0 * d * r.Z1;
    const cd gl = lambda / g.D2;
    // d(λ/D2)/dλ = (D2 − λ·D2')/D2² = gl²·Q. Here (D2 − λ·D2')/λ² = (Y2 + K0)/λ² − Y2'/λ − d.
    const cd Q = ((g.Y2 + s.K0) / lambda - dY2) / lambda - d;
    SpectralValues v;
    v.tor = s.K0 * dD2 / (g.D2 * g.D2);
    v.pol = dZ1 / (W * W);
    v.mag_hs = r.e * (gl * gl * Q + s.zr * gl);  // d(E·λ/D2)/dλ
    v.mag_hz = r.e / g.D2;
    return v;
}

// Evaluates `values` at the wavenumbers of `table` and transforms each function with the
// transform chosen for it.
template <class Values, class Transform, class TransformZ>
BasicFunctions table_functions(const hankel::RadialTable& table, Values values, Transform transform,
                               TransformZ transform_z) {
    const std::size_t n = table.lambda.size();
    std::vector<cd> tor(n), pol(n), hs(n), hz(n);
    for (std::size_t k = 0; k < n; ++k) {
        // One layer recursion per wavenumber serves all four functions.
        const SpectralValues v = values(table.lambda[k]);
        tor[k] = v.tor;
        pol[k] = v.pol;
        hs[k] = v.mag_hs;
        hz[k] = v.mag_hz;
    }
    // The order follows the BasicFunctions members; only Mag.Hz goes through transform_z.
    return {transform(tor), transform(pol), transform(hs), transform_z(hz)};
}

}  // namespace

SpectralValues near_spectral_values(const KernelSetup& setup, const hankel::LayeredSection& section, double lambda) {
    const SectionResponse r = section_response(setup, section, lambda);
    return setup.thin_sheet ? near_thin_sheet(setup, r) : near_gap(setup, r);
}

SpectralValues far_spectral_values(const KernelSetup& setup, const hankel::LayeredSection& section, double lambda) {
    const SectionResponse r = section_response(setup, section, lambda);
    return setup.thin_sheet ? far_thin_sheet(setup, r) : far_gap(setup, r);
}

TableFunctions near_basic_functions(const hankel::HankelFilters& filters, const KernelSetup& setup,
                                    const hankel::LayeredSection& section, double dx, double dy) {
    TableFunctions out;
    out.table = hankel::near_radial_table(dx, dy);
    // The lambda reads out.table, so the table must be assigned before table_functions runs.
    const auto direct = [&](const std::vector<cd>& f) { return hankel::direct_transform(filters, out.table, f); };
    out.functions = table_functions(
        out.table, [&](double lambda) { return near_spectral_values(setup, section, lambda); }, direct, direct);
    return out;
}

TableFunctions far_basic_functions(const hankel::HankelFilters& filters, const KernelSetup& setup,
                                   const hankel::LayeredSection& section, int nx, int ny, double dx, double dy) {
    TableFunctions out;
    out.table = hankel::far_radial_table(nx, ny, dx, dy);
    // The far values of Tor, Pol and Mag.Hs are λ-derivatives and take the derivative transform;
    // Mag.Hz takes the direct one.
    const auto derivative = [&](const std::vector<cd>& f) {
        return hankel::derivative_transform(filters, out.table, f);
    };
    const auto direct = [&](const std::vector<cd>& f) { return hankel::direct_transform(filters, out.table, f); };
    out.functions = table_functions(
        out.table, [&](double lambda) { return far_spectral_values(setup, section, lambda); }, derivative, direct);
    return out;
}

void receiver_correction(hankel::RadialFunction& mag_hs, const hankel::RadialTable& near_table, double zr) {
    // Callers pass a nonzero zr: with ζ = 0 the first radius r = 0 would give 0/0. At r = 0, c =
    // 1, G gains 0 and DG gains 1/(8π·ζ²).
    const double zeta = std::abs(zr);
    for (std::size_t j = 0; j < near_table.r.size(); ++j) {
        const double r = near_table.r[j];
        const double rr2 = r * r + zeta * zeta;
        const double c = zeta / std::sqrt(rr2);
        mag_hs.G[j] += r / ((1.0 + c) * 4.0 * kPi * rr2);
        mag_hs.DG[j] -= (1.0 / (1.0 + c) - c) / (4.0 * kPi * rr2);
    }
}

void near_magnetic_functions_at_receiver(const KernelSetup& setup, const hankel::RadialTable& near_table,
                                         hankel::RadialFunction& near_mag_hs, SingularConstants& constants) {
    if (!setup.receiver) return;
    if (setup.thin_sheet) receiver_correction(near_mag_hs, near_table, setup.zr);
    // This overwrites part of singular_constants' result, so it belongs after that call. CT1, CT2,
    // CP1 and CP2 are kept.
    constants.CM1 = constants.CM2 = constants.CZ1 = constants.CZ2 = 0.0;
}

}  // namespace sheet::kernel
