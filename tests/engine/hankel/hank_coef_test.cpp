// The filter coefficient generator: its regimes meet, its cache, and its Gamma and window
// numerics against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "engine/hankel/gamma_functions.hpp"
#include "engine/hankel/hank_coef.hpp"

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;
constexpr double kPi = std::numbers::pi;

FilterDesign design_of(double nu, double mu) {
    FilterDesign d;
    d.nu = nu;
    d.mu = mu;
    return d;
}

// At XLO the small-abscissa series and the quadrature, at XHI the quadrature and the
// large-abscissa series, give the same coefficient; hank_coef is continuous across both limits.
TEST(HankCoef, RegimesMeetAtTheirLimits) {
    // A few times the generator's tolerance 1e-13, relative to the coefficient (at least 0.05,
    // the scale of the coefficients near the limits).
    const auto bar = [](double c) { return 3e-13 * std::max(std::abs(c), 0.05); };
    for (const FilterDesign& design : {design_of(0, 0), design_of(1, 0), design_of(0, 1)}) {
        SCOPED_TRACE(testing::Message() << "nu=" << design.nu << " mu=" << design.mu);
        HankelCoefficientGenerator gen;
        const double xlo = gen.xlo(design);
        const double xhi = gen.xhi(design);
        const double at_xlo = gen.coefficient_in_regime(design, Regime::quadrature, xlo);
        EXPECT_NEAR(gen.coefficient_in_regime(design, Regime::small_abscissa, xlo), at_xlo, bar(at_xlo));
        const double at_xhi = gen.coefficient_in_regime(design, Regime::quadrature, xhi);
        EXPECT_NEAR(gen.coefficient_in_regime(design, Regime::large_abscissa, xhi), at_xhi, bar(at_xhi));
        // Across each limit hank_coef changes only by its slope (|dc/dx| < 2 here) times the step.
        for (double limit : {xlo, xhi}) {
            const double step = 1e-9;
            const double below = gen.hank_coef(design, limit - step);
            EXPECT_NEAR(below, gen.hank_coef(design, limit + step), bar(below) + 4.0 * step);
        }
    }
}

TEST(HankCoef, RegimeLimitsOfTheFilterTables) {
    HankelCoefficientGenerator gen;
    const FilterDesign design;  // Ndec = 40: a = 40 / ln 100, h = ln 10 / 40
    const double h = std::log(10.0) / 40.0;
    EXPECT_NEAR(gen.xlo(design), std::log(2.0) - h, 1e-15);
    EXPECT_NEAR(gen.xhi(design), 0.1 * 40.0 / std::log(100.0) + 4.0 + h, 1e-14);
}

TEST(HankCoef, TablesAreRebuiltOnlyWhenTheParametersChange) {
    HankelCoefficientGenerator gen;
    FilterDesign design;
    const double first = gen.hank_coef(design, -3.0);
    EXPECT_EQ(gen.table_builds(), 1);
    gen.hank_coef(design, 2.0);
    gen.hank_coef(design, 9.0);
    design.epsH = 1e-10;  // not a table parameter
    gen.hank_coef(design, 1.0);
    design.epsH = 1e-13;
    design.nu = 5e-7;  // within the tolerance 1e-6
    gen.hank_coef(design, 1.0);
    EXPECT_EQ(gen.table_builds(), 1);

    design.nu = 1.0;
    const double order_one = gen.hank_coef(design, -3.0);
    EXPECT_EQ(gen.table_builds(), 2);
    EXPECT_NE(order_one, first);

    design.nu = 0.0;
    EXPECT_EQ(gen.hank_coef(design, -3.0), first);  // the same tables again
    EXPECT_EQ(gen.table_builds(), 3);

    design.Ndec = 0;  // a taken from the argument
    design.a = 40.0 / std::log(100.0) + 1e-3;
    gen.hank_coef(design, -3.0);
    EXPECT_EQ(gen.table_builds(), 4);
    design.flag = 0;  // b taken from the argument
    design.b = 0.05;
    gen.hank_coef(design, -3.0);
    EXPECT_EQ(gen.table_builds(), 5);
}

TEST(GammaR, MatchesTheLibraryGamma) {
    for (double x : {0.05, 0.5, 1.0, 1.5, 2.0, 3.7, 9.99, 10.0, 10.5, 25.0, 60.0}) {
        EXPECT_NEAR(gamma_r(x) / std::tgamma(x), 1.0, 1e-13) << "x=" << x;
    }
}

// e^(L) for order nu+2 over e^(L) for order nu equals w1/w2 (Γ(w+1) = w·Γ(w)), and
// |e^(L)| = π|u| for nu = 0, mu = 1 (|Γ(1 − iy)/Γ(iy)| = |y|): both hold for the complex
// arguments of the node table (window poles and real frequencies).
TEST(LgamRatio, SatisfiesGammaIdentities) {
    const double a = 40.0 / std::log(100.0);
    const double two_ab = 2.0 / kPi;
    const cd args[] = {0.0,
                       0.3,
                       2.5,
                       11.7,
                       cd(a, -two_ab * 0.5),
                       cd(a, -two_ab * 14.5),
                       cd(a, two_ab * 0.5),
                       cd(a, two_ab * 24.5),
                       cd(0.0, -0.7),
                       cd(1.2, 3.1)};
    for (double nu : {0.0, 1.0}) {
        for (double mu : {0.0, 0.5}) {
            for (cd z : args) {
                const cd w1 = (1.0 + nu + mu) / 2.0 - cd(0.0, kPi) * z;
                const cd w2 = (1.0 + nu - mu) / 2.0 + cd(0.0, kPi) * z;
                const cd ratio = std::exp(lgam_ratio(z, nu + 2.0, mu) - lgam_ratio(z, nu, mu));
                EXPECT_LT(std::abs(ratio / (w1 / w2) - 1.0), 1e-12) << "nu=" << nu << " mu=" << mu << " z=" << z;
            }
        }
    }
    for (double u : {0.1, 1.0, 3.3, 12.0}) {
        EXPECT_NEAR(std::exp(lgam_ratio(u, 0.0, 1.0).real()) / (kPi * u), 1.0, 1e-12) << "u=" << u;
        EXPECT_NEAR(std::exp(lgam_ratio(u, 0.0, 0.0).real()), 1.0, 1e-12) << "u=" << u;
    }
    const double im = lgam_ratio(cd(a, two_ab * 24.5), 1.0, 0.0).imag();
    EXPECT_GT(im, -kPi);
    EXPECT_LE(im, kPi);
}

// The window against its closed form W(u) evaluated in complex arithmetic.
TEST(Window, RealAndImaginaryFrequenciesMatchTheClosedForm) {
    const auto closed_form = [](const WindowShape& w, cd u) {
        const double ab = w.a * w.b;
        return w.h * (1.0 - std::exp(-2.0 * kPi / w.b)) /
               ((1.0 + std::exp(kPi * (u - w.a) / ab)) * (1.0 + std::exp(-kPi * (u + w.a) / ab)));
    };
    const double a = 40.0 / std::log(100.0);
    for (const WindowShape w :
         {WindowShape{0.5 / a, a, 1.0 / (kPi * a)}, WindowShape{0.2, 2.5, 0.5}, WindowShape{0.1, 5.0, 0.9}}) {
        for (double y : {0.0, 0.07, 0.9, 1.6, 4.2}) {
            const cd expected = closed_form(w, cd(0.0, y));
            EXPECT_NEAR(window_im(w, y), expected.real(), 1e-14 * w.h) << "b=" << w.b << " y=" << y;
            EXPECT_NEAR(expected.imag(), 0.0, 1e-14 * w.h);
            EXPECT_NEAR(window_re(w, y * w.a), closed_form(w, y * w.a).real(), 1e-14 * w.h);
            EXPECT_EQ(window_re(w, -y * w.a), window_re(w, y * w.a));
        }
    }
}

}  // namespace
}  // namespace sheet::hankel
