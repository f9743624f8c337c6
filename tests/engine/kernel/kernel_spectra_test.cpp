// Spectral functions and basic functions of the kernel step: the flags, the functions against an
// independent tanh recursion, the far-table derivatives against finite differences, the near and
// far tables against each other on their common radii, and the singular constants against the
// near-table functions at small radii.
#include "engine/kernel/kernel_spectra.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "layered_reference.hpp"

namespace {

using namespace sheet::kernel;
using sheet::kernel::testing::Admittances;
using sheet::kernel::testing::Section;
using sheet::kernel::testing::section_admittances;
using cd = std::complex<double>;
namespace hankel = sheet::hankel;

constexpr double kPi = std::numbers::pi;

// A three-layer section under a gap: 0.01 S/m over 0.1 S/m over a 0.02 S/m half-space.
const Section& section() {
    static const Section s{{0.0, 1500.0, 4000.0, 0.0}, {0.0, 0.01, 0.1, 0.02}};
    return s;
}

KernelModel model(double dz0, float zrecv) {
    KernelModel m;
    m.period = 20.0f;
    m.nx = 32;
    m.ny = 32;
    m.dx = 1000.0f;
    m.dy = 1000.0f;
    m.section = {section().nlayer(), section().dz, section().sigma};
    m.dz0 = dz0;
    m.zrecv = zrecv;
    m.s0 = 200.0f;
    return m;
}

TEST(KernelSetup, ThinSheetAndReceiverFlags) {
    struct Case {
        double dz0;
        float zrecv;
        bool thin;
        double dz0_after;
        bool receiver;
    };
    const float at_limit = 0.001f * 1000.0f;
    const Case cases[] = {
        {0.0, 0.0f, true, 0.0, false},
        {5e-7, 0.0f, true, 0.0, false},
        {1e-6, 0.0f, true, 0.0, false},
        {2e-6, 0.0f, false, 2e-6, false},
        {50.0, -at_limit, false, 50.0, false},
        {50.0, -1.001f * at_limit, false, 50.0, true},
        {0.0, at_limit * 1.001f, true, 0.0, true},
        {0.0, -300.0f, true, 0.0, true},
    };
    for (const Case& c : cases) {
        const KernelSetup s = kernel_setup(model(c.dz0, c.zrecv));
        EXPECT_EQ(s.thin_sheet, c.thin) << c.dz0;
        EXPECT_EQ(s.dz0, c.dz0_after) << c.dz0;
        EXPECT_EQ(s.receiver, c.receiver) << c.zrecv;
        EXPECT_EQ(s.zr, c.receiver ? static_cast<double>(c.zrecv) : 0.0) << c.zrecv;
    }
    // The limit in the single precision of the model values: −0.8 m over 800 m cells is at the sheet.
    KernelModel narrow = model(0.0, -0.8f);
    narrow.dy = 800.0f;
    EXPECT_FALSE(kernel_setup(narrow).receiver);
    narrow.zrecv = std::nextafter(-0.8f, -1.0f);
    EXPECT_TRUE(kernel_setup(narrow).receiver);
    const KernelSetup s = kernel_setup(model(0.0, 0.0f));
    EXPECT_DOUBLE_EQ(s.omega_mu0, 2 * kPi / 20.0 * 4e-7 * kPi);
    EXPECT_DOUBLE_EQ(s.K0.imag(), -s.omega_mu0 * 200.0);
    EXPECT_EQ(s.sigma2, 0.01);
}

// The spectral functions from the independent admittances. The sheet (S0, K0 = −iωμ0·S0) sees
// the section through the gap DZ0: the TE admittance carried up, 1/Y2 = 1/Y_TE + DZ0, plus the
// gap's own λ²·DZ0; the TM impedance 1/Y_TM gains −iωμ0·DZ0 (first order in DZ0).
struct ReferenceFunctions {
    cd tor, pol, mag_hs_full, mag_hz;  // mag_hs_full = E·λ/D
};

ReferenceFunctions reference(const KernelSetup& s, double lambda) {
    const Admittances y = section_admittances(section(), lambda, s.omega_mu0);
    const double e = std::exp(lambda * s.zr);
    const cd y_te = 1.0 / (1.0 / y.te + s.dz0) + lambda * lambda * s.dz0;
    const cd y_tm = 1.0 / (1.0 / y.tm + cd(0.0, -s.omega_mu0) * s.dz0);
    const cd D = lambda + y_te + s.K0;
    const cd z = y_tm / s.s0;
    return {-s.K0 / D, z / (1.0 + z), e * lambda / D, e / D};
}

double relative(cd a, cd b) { return std::abs(a - b) / std::abs(b); }

struct FlagCase {
    double dz0;
    float zrecv;
    const char* name;
};
const FlagCase kFlagCases[] = {
    {0.0, 0.0f, "thin sheet"},
    {0.0, -250.0f, "thin sheet, receiver above"},
    {20.0, 0.0f, "gap"},
    {20.0, -250.0f, "gap, receiver above"},
};

TEST(SpectralFunctions, NearTableFunctionsMatchTheAdmittanceRecursion) {
    for (const FlagCase& c : kFlagCases) {
        const KernelSetup s = kernel_setup(model(c.dz0, c.zrecv));
        for (double lambda : {1e-7, 3e-5, 1e-4, 1e-3, 1e-2, 0.3}) {
            const SpectralValues v = near_spectral_values(s, model(c.dz0, c.zrecv).section, lambda);
            const ReferenceFunctions r = reference(s, lambda);
            const cd mag_hs = s.thin_sheet ? r.mag_hs_full - 0.5 * std::exp(lambda * s.zr) : r.mag_hs_full;
            const std::string where = std::string(c.name) + ", lambda " + std::to_string(lambda);
            EXPECT_LT(relative(v.tor, r.tor), 1e-10) << where;
            EXPECT_LT(relative(v.pol, r.pol), 1e-10) << where;
            if (std::abs(mag_hs) > 1e-300) {
                EXPECT_LT(relative(v.mag_hs, mag_hs), 1e-9) << where;
            }
            if (std::abs(r.mag_hz) > 1e-300) {
                EXPECT_LT(relative(v.mag_hz, r.mag_hz), 1e-10) << where;
            }
        }
    }
}

// At large λ the thin sheet's E·(λ/D − ½) is small against its terms; its leading behaviour,
// −(K0 + p·σ2/(2λ))/(4λ), shows whether digits were lost.
TEST(SpectralFunctions, ThinSheetHorizontalFieldKeepsItsDigitsAtLargeWavenumbers) {
    const KernelSetup s = kernel_setup(model(0.0, 0.0f));
    for (double lambda : {1e2, 1e4, 1e6}) {
        const SpectralValues v = near_spectral_values(s, model(0.0, 0.0f).section, lambda);
        const cd leading = -(s.K0 + s.p * s.sigma2 / (2 * lambda)) / (4 * lambda);
        EXPECT_LT(relative(v.mag_hs, leading), 1e-6) << lambda;
    }
}

TEST(SpectralFunctions, FarTableDerivativesMatchFiniteDifferences) {
    for (const FlagCase& c : kFlagCases) {
        const KernelSetup s = kernel_setup(model(c.dz0, c.zrecv));
        for (double lambda : {3e-5, 1e-4, 1e-3, 1e-2}) {
            const SpectralValues v = far_spectral_values(s, model(c.dz0, c.zrecv).section, lambda);
            // Fourth-order central difference of the reference.
            const double h = 1e-3 * lambda;
            const auto diff = [&](auto pick) {
                return (8.0 * (pick(reference(s, lambda + h)) - pick(reference(s, lambda - h))) -
                        (pick(reference(s, lambda + 2 * h)) - pick(reference(s, lambda - 2 * h)))) /
                       (12.0 * h);
            };
            const std::string where = std::string(c.name) + ", lambda " + std::to_string(lambda);
            EXPECT_LT(relative(v.tor, diff([](const ReferenceFunctions& r) { return r.tor; })), 1e-7) << where;
            EXPECT_LT(relative(v.pol, diff([](const ReferenceFunctions& r) { return r.pol; })), 1e-7) << where;
            EXPECT_LT(relative(v.mag_hs, diff([](const ReferenceFunctions& r) { return r.mag_hs_full; })), 1e-7)
                << where;
            EXPECT_LT(relative(v.mag_hz, reference(s, lambda).mag_hz), 1e-10) << where;
        }
    }
}

// Cells whose near table ends on radii of the far table: 2·√(DX² + DY²) = DX·e^(19h) puts the
// near base radius at DX·e^(−110h), so near radius 111 + m is far radius 1 + m.
KernelModel aligned_model(double dz0, float zrecv) {
    KernelModel m = model(dz0, zrecv);
    const double h = hankel::filter_step();
    const double q = std::sqrt(std::pow(0.5 * std::exp(19 * h), 2) - 1.0);
    m.dy = static_cast<float>(1000.0 * q);
    return m;
}

const hankel::HankelFilters& filters() {
    static const hankel::HankelFilters f;
    return f;
}

// The near table holds direct transforms, the far table derivative transforms, which lack the
// static term F(0)/(2πr) of G (and −F(0)/(2πr²) of DG); the thin sheet's near Mag.Hs lacks ½ of
// F until the receiver correction restores it. On the common radii the tables must agree once
// these terms are accounted for.
TEST(BasicFunctions, NearAndFarTablesAgreeOnTheirCommonRadii) {
    for (const FlagCase& c : kFlagCases) {
        const KernelModel m = aligned_model(c.dz0, c.zrecv);
        const KernelSetup s = kernel_setup(m);
        TableFunctions near = near_basic_functions(filters(), s, m.section, m.dx, m.dy);
        const TableFunctions far = far_basic_functions(filters(), s, m.section, m.nx, m.ny, m.dx, m.dy);
        ASSERT_NEAR(near.table.r[110], far.table.r[0], 1e-6 * far.table.r[0]);
        const bool corrected = s.thin_sheet && s.receiver;
        if (corrected) receiver_correction(near.functions.mag_hs, near.table, s.zr);
        const SpectralValues at_zero = near_spectral_values(s, m.section, 1e-12);
        const cd hs_static = s.thin_sheet && !corrected ? cd(-0.5) : cd(0.0);
        struct Pair {
            const char* name;
            const hankel::RadialFunction& near;
            const hankel::RadialFunction& far;
            cd static_term;  // near F − far F as λ → 0
        };
        const Pair pairs[] = {{"Tor.Js", near.functions.tor, far.functions.tor, at_zero.tor},
                              {"Pol.Js", near.functions.pol, far.functions.pol, at_zero.pol},
                              {"Mag.Hs", near.functions.mag_hs, far.functions.mag_hs, hs_static},
                              {"Mag.Hz", near.functions.mag_hz, far.functions.mag_hz, 0.0}};
        for (const Pair& p : pairs) {
            double worst_g = 0, worst_dg = 0;
            for (int m = 0; m < 21; ++m) {
                const double r = far.table.r[m];
                const cd g = p.far.G[m] + p.static_term / (2 * kPi * r);
                const cd dg = p.far.DG[m] - p.static_term / (2 * kPi * r * r);
                worst_g = std::max(worst_g, std::abs(p.near.G[110 + m] - g) / std::abs(g));
                worst_dg = std::max(worst_dg, std::abs(p.near.DG[110 + m] - dg) / std::abs(dg));
            }
            EXPECT_LT(worst_g, 2e-6) << c.name << ": " << p.name;
            EXPECT_LT(worst_dg, 2e-6) << c.name << ": " << p.name;
        }
    }
}

// G(r) = C1 + C2·r·ln r + regular terms: once the singular terms are taken off, what is left,
// divided by r, is a smooth function (nearly linear in r) at the smallest radii of the near table.
// A wrong C1 leaves −ΔC1/r there, a wrong C2 leaves ΔC2·ln r: both bend the line.
TEST(SingularConstants, DescribeTheNearTableFunctionsAtSmallRadii) {
    for (const FlagCase& c : kFlagCases) {
        const KernelModel m = model(c.dz0, c.zrecv);
        const KernelSetup s = kernel_setup(m);
        SingularConstants k = singular_constants(s);
        TableFunctions near = near_basic_functions(filters(), s, m.section, m.dx, m.dy);
        near_magnetic_functions_at_receiver(s, near.table, near.functions.mag_hs, k);
        struct Pair {
            const char* name;
            const hankel::RadialFunction& f;
            cd c1, c2;
        };
        const Pair pairs[] = {{"Tor.Js", near.functions.tor, k.CT1, k.CT2},
                              {"Pol.Js", near.functions.pol, k.CP1, k.CP2},
                              {"Mag.Hs", near.functions.mag_hs, k.CM1, k.CM2},
                              {"Mag.Hz", near.functions.mag_hz, k.CZ1, k.CZ2}};
        for (const Pair& p : pairs) {
            const auto slope = [&](int j) {
                const double r = near.table.r[j];
                return (p.f.G[j] - p.c1 - p.c2 * r * std::log(r)) / r;
            };
            const double r0 = near.table.r[0], r1 = near.table.r[6], r2 = near.table.r[12];
            const cd predicted = slope(0) + (slope(6) - slope(0)) * (r2 - r0) / (r1 - r0);
            // The scale of the singular terms (of the function itself when they are 0).
            const double scale = std::max(std::abs(p.c1) / r2 + std::abs(p.c2), std::abs(p.f.G[12]) / r2);
            EXPECT_LT(std::abs(slope(12) - predicted), 1e-3 * scale) << c.name << ": " << p.name;
        }
    }
}

}  // namespace
