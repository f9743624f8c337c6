// The normal section's plane-wave response and normal field against a 1-D transfer-matrix
// computation of the layered earth, the gap and the sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/hankel/normal_response.hpp"

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kMu0 = 4e-7 * std::numbers::pi;

struct Earth {
    std::vector<double> sigma;  // SIGMA(1 … N+1), SIGMA(1) = 0 (the gap)
    std::vector<double> dz;     // DZ(1 … N+1), DZ(1) = DZ0
    LayeredSection section() const { return {static_cast<int>(sigma.size()) - 1, dz, sigma}; }
};

// Ex/Hy just below the sheet. z points down; with e^(−iωt), d/dz (E, H) = M·(E, H) with
// M = ((0, iωμ0), (−σ, 0)) and M² = κ²·I, κ² = −iωμ0σ. The field decays into the lower half-space
// (E = e^(−κz), H = −κ/(iωμ0)·E) and is carried up across each layer by e^(−M·d).
cd impedance_below_sheet(const Earth& earth, double period) {
    const double wm = 2.0 * kPi / period * kMu0;
    const cd i_wm(0.0, wm);
    const int n = static_cast<int>(earth.sigma.size()) - 1;
    cd kappa = std::sqrt(-i_wm * earth.sigma[n]);
    cd e = 1.0;
    cd h = -kappa / i_wm;
    for (int layer = n; layer >= 1; --layer) {  // layer index 0-based: layers n-1 … 1, then the gap 0
        const int i = layer - 1;
        const double sigma = earth.sigma[i];
        const double d = earth.dz[i];
        kappa = std::sqrt(-i_wm * sigma);
        const cd c = std::cosh(kappa * d);
        const cd s = sigma == 0.0 ? cd(d) : std::sinh(kappa * d) / kappa;
        const cd e_top = c * e - s * i_wm * h;
        const cd h_top = c * h + s * sigma * e;
        e = e_top / e_top;  // normalised: only the ratio matters
        h = h_top / e_top;
    }
    return e / h;
}

// Above the sheet Hy jumps by Jx = S·Ex: Ex/Hy = Z/(1 + S·Z).
cd impedance_above_sheet(cd z, double snorm) { return z / (1.0 + snorm * z); }

const std::vector<Earth>& earths() {
    static const std::vector<Earth> all = {
        {{0.0, 0.01}, {0.0, 0.0}},
        {{0.0, 0.01}, {35.0, 0.0}},
        {{0.0, 0.002, 0.5}, {0.0, 1200.0, 0.0}},
        {{0.0, 0.1, 0.001, 0.05, 1.0}, {1000.0, 400.0, 8000.0, 20000.0, 0.0}},
        {{0.0, 2.0, 0.0005}, {250.0, 30.0, 0.0}},
    };
    return all;
}

constexpr double kPeriods[] = {0.1, 10.0, 1000.0};

TEST(NormalResponse, ImpedanceMatchesTransferMatrices) {
    for (const Earth& earth : earths()) {
        for (double period : kPeriods) {
            const NormalResponse r = normal_response(static_cast<float>(period), earth.section());
            const cd expected = impedance_below_sheet(earth, static_cast<float>(period));
            EXPECT_LT(std::abs(r.z - expected), 1e-12 * std::abs(expected))
                << "gap=" << earth.dz[0] << " layers=" << earth.sigma.size() - 1 << " T=" << period;
            EXPECT_GT(r.z.real(), 0.0);
            EXPECT_EQ(r.re_z, static_cast<float>(r.z.real()));
            EXPECT_EQ(r.im_z, static_cast<float>(r.z.imag()));
            EXPECT_NEAR(r.z.real(), r.omega_mu0 * r.lambda0.imag(), 1e-15 * std::abs(r.z));
            EXPECT_NEAR(r.z.imag(), -r.omega_mu0 * r.lambda0.real(), 1e-15 * std::abs(r.z));
        }
    }
}

TEST(NormalResponse, GapsUpToAMicrometreCountAsNone) {
    const NormalResponse bare = normal_response(1e-3f, Earth{{0.0, 100.0}, {0.0, 0.0}}.section());
    const NormalResponse thin = normal_response(1e-3f, Earth{{0.0, 100.0}, {1e-6, 0.0}}.section());
    const NormalResponse gap = normal_response(1e-3f, Earth{{0.0, 100.0}, {2e-6, 0.0}}.section());
    EXPECT_EQ(thin.z, bare.z);
    EXPECT_NEAR(std::abs(gap.z - bare.z), 2e-6 * gap.omega_mu0, 1e-6 * 2e-6 * gap.omega_mu0);
}

TEST(NormalResponse, UniformHalfSpaceGivesItsAnalyticImpedance) {
    for (double sigma : {1e-4, 0.01, 3.3, 1000.0}) {
        for (double period : kPeriods) {
            const Earth earth{{0.0, sigma}, {0.0, 0.0}};
            const NormalResponse r = normal_response(static_cast<float>(period), earth.section());
            const double wm = 2.0 * kPi / static_cast<float>(period) * kMu0;
            const cd analytic = std::sqrt(wm / sigma) * std::polar(1.0, -kPi / 4.0);
            EXPECT_LT(std::abs(r.z - analytic), 1e-13 * std::abs(analytic)) << sigma << " " << period;
            EXPECT_NEAR(std::arg(r.z), -kPi / 4.0, 1e-13);
            EXPECT_NEAR(r.ro_app * sigma, 1.0, 4.0 * std::numeric_limits<float>::epsilon()) << sigma << " " << period;
            EXPECT_NEAR(r.abs_lambda0, 1.0 / std::sqrt(wm * sigma), 2e-7 / std::sqrt(wm * sigma));
        }
    }
}

// The plane-wave field over the sheet: E0 = Zs·(cos φ, sin φ) for H0 = (−sin φ, cos φ, 0),
// Zs = Z/(1 + Snorm·Z) with Z including the gap.
TEST(PlaneWaveNormalField, MatchesTheSheetOverTheLayeredEarth) {
    for (const Earth& earth : earths()) {
        for (double period : kPeriods) {
            const NormalResponse r = normal_response(static_cast<float>(period), earth.section());
            const cd z = impedance_below_sheet(earth, static_cast<float>(period));
            for (float snorm : {0.0f, 20.0f, 3000.0f}) {
                const cd zs = impedance_above_sheet(z, snorm);
                for (float angle : {0.0f, 30.0f, 90.0f, 217.5f}) {
                    const PlaneWaveNormalField f = plane_wave_normal_field(r.re_z, r.im_z, snorm, angle);
                    const double phi = angle / 180.0 * kPi;
                    const double tolerance = 1e-6 * std::abs(zs);
                    EXPECT_LT(std::abs(cd(f.e0x) - zs * std::cos(phi)), tolerance) << snorm << " " << angle;
                    EXPECT_LT(std::abs(cd(f.e0y) - zs * std::sin(phi)), tolerance) << snorm << " " << angle;
                    EXPECT_NEAR(f.h0x, -std::sin(phi), 1e-7);
                    EXPECT_NEAR(f.h0y, std::cos(phi), 1e-7);
                    EXPECT_EQ(f.h0z, 0.0f);
                }
            }
        }
    }
}

// Over a bare half-space Ex/Hy is Z itself (phase −45°) and Ey/Hx is −Z.
TEST(PlaneWaveNormalField, BareHalfSpaceHasPhaseMinus45Degrees) {
    const Earth earth{{0.0, 0.01}, {0.0, 0.0}};
    const NormalResponse r = normal_response(10.0f, earth.section());
    const PlaneWaveNormalField x = plane_wave_normal_field(r.re_z, r.im_z, 0.0f, 0.0f);
    EXPECT_NEAR(std::arg(cd(x.e0x)) * 180.0 / kPi, -45.0, 1e-4);
    EXPECT_NEAR(std::abs(cd(x.e0x) / static_cast<double>(x.h0y) - r.z) / std::abs(r.z), 0.0, 1e-6);
    const PlaneWaveNormalField y = plane_wave_normal_field(r.re_z, r.im_z, 0.0f, 90.0f);
    EXPECT_NEAR(std::abs(cd(y.e0y) / static_cast<double>(y.h0x) + r.z) / std::abs(r.z), 0.0, 1e-6);
}

TEST(NormalResponse, RestartRecomputesModulusAndApparentResistivity) {
    const Earth& earth = earths()[3];
    const NormalResponse fresh = normal_response(37.0f, earth.section());
    const NormalResponse restarted = normal_response_from_header(37.0f, fresh.lambda0_single, fresh.re_z, fresh.im_z);
    EXPECT_EQ(restarted.omega_mu0, fresh.omega_mu0);
    EXPECT_EQ(restarted.abs_lambda0, fresh.abs_lambda0);
    EXPECT_EQ(restarted.ro_app, fresh.ro_app);
    EXPECT_EQ(restarted.re_z, fresh.re_z);
    EXPECT_EQ(restarted.lambda0_single, fresh.lambda0_single);
}

TEST(NormalResponse, ModulusDoesNotOverflowInSinglePrecision) {
    EXPECT_FLOAT_EQ(overflow_safe_modulus({3e30f, -4e30f}), 5e30f);
    EXPECT_FLOAT_EQ(overflow_safe_modulus({-4e-30f, 3e-30f}), 5e-30f);
    EXPECT_EQ(overflow_safe_modulus({0.0f, -2.0f}), 2.0f);
    EXPECT_EQ(overflow_safe_modulus({0.0f, 0.0f}), 0.0f);
}

}  // namespace
}  // namespace sheet::hankel
