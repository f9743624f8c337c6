// The filter tables and the two transforms against closed-form Hankel pairs, the radial tables
// (the long far tables of large grids too) and the two fatal checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iostream>
#include <numbers>
#include <vector>

#include "common/errors.hpp"
#include "engine/hankel/hankel_transform.hpp"

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

const HankelFilters& filters() {
    static const HankelFilters built;
    return built;
}

// Closed forms for F(λ) = e^(−λc), written without cancellation; s = √(r² + c²).
struct ExponentialPair {
    double c;
    double s(double r) const { return std::hypot(r, c); }
    // (1/2π)·∫ e^(−λc)·J1(λr) dλ = (1 − c/s)/(2πr)
    double g(double r) const { return r / (kTwoPi * s(r) * (s(r) + c)); }
    // dG/dr = c/(2πs³) − G/r = (c·s − r²)/(2π·s³·(s + c)); `dg_scale` is the size of its two terms.
    double dg(double r) const { return (c * s(r) - r * r) / (kTwoPi * std::pow(s(r), 3) * (s(r) + c)); }
    double dg_scale(double r) const { return c / (kTwoPi * std::pow(s(r), 3)) + g(r) / r; }
    // G − 1/(2πr) = −c/(2π·r·s) and its r-derivative c·(s² + r²)/(2π·r²·s³).
    double g_minus_pole(double r) const { return -c / (kTwoPi * r * s(r)); }
    double dg_minus_pole(double r) const { return c * (s(r) * s(r) + r * r) / (kTwoPi * r * r * std::pow(s(r), 3)); }
};

struct Errors {
    double g = 0, dg = 0, derivative_g = 0, derivative_dg = 0;
    int radii = 0;
};

// Adds the relative errors at every radius of `table` with lo ≤ r/c ≤ hi.
void add_pair_errors(const RadialTable& table, const ExponentialPair& pair, double lo, double hi, Errors& e) {
    const double c = pair.c;
    std::vector<cd> f(table.lambda.size()), f_prime(table.lambda.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
        f[k] = std::exp(-table.lambda[k] * c);
        f_prime[k] = -c * f[k];
    }
    const RadialFunction direct = direct_transform(filters(), table, f);
    const RadialFunction derivative = derivative_transform(filters(), table, f_prime);
    for (std::size_t j = 0; j < table.r.size(); ++j) {
        const double r = table.r[j];
        if (r < lo * c * (1 - 1e-12) || r > hi * c * (1 + 1e-12)) continue;
        ++e.radii;
        e.g = std::max(e.g, std::abs(direct.G[j] - pair.g(r)) / pair.g(r));
        e.dg = std::max(e.dg, std::abs(direct.DG[j] - pair.dg(r)) / pair.dg_scale(r));
        e.derivative_g = std::max(e.derivative_g,
                                  std::abs(derivative.G[j] - pair.g_minus_pole(r)) / std::abs(pair.g_minus_pole(r)));
        e.derivative_dg =
            std::max(e.derivative_dg, std::abs(derivative.DG[j] - pair.dg_minus_pole(r)) / pair.dg_minus_pole(r));
    }
}

// Largest relative errors over every radius with 1e-2 ≤ r/c ≤ 1e2 of tables whose base radii
// put the radii at different offsets from c.
Errors exponential_pair_errors() {
    Errors e;
    for (double c : {1.0, 37.5}) {
        for (double r0_over_c : {1e-2, 0.013, 0.37, 1.0, 2.2}) {
            add_pair_errors(radial_table(r0_over_c * c), ExponentialPair{c}, 1e-2, 1e2, e);
        }
    }
    return e;
}

// The accuracy both transforms reach on the closed forms, over more than `radii` radii.
void expect_closed_form_accuracy(const Errors& e, int radii) {
    EXPECT_GT(e.radii, radii);
    EXPECT_LT(e.g, 1e-12);
    EXPECT_LT(e.dg, 1e-12);
    EXPECT_LT(e.derivative_g, 1e-9);
    EXPECT_LT(e.derivative_dg, 1e-9);
}

TEST(HankelTransform, ExponentialPairOverFourDecades) {
    const Errors e = exponential_pair_errors();
    std::cout << "largest relative errors over " << e.radii << " radii: direct G " << e.g << ", direct DG " << e.dg
              << ", derivative G " << e.derivative_g << ", derivative DG " << e.derivative_dg << "\n";
    expect_closed_form_accuracy(e, 300);
}

// A complex spectrum transforms linearly: real and imaginary parts separately.
TEST(HankelTransform, ComplexSpectrumTransformsPartByPart) {
    const RadialTable table = radial_table(0.5);
    std::vector<cd> f(kWavenumbers), re(kWavenumbers), im(kWavenumbers);
    for (int k = 0; k < kWavenumbers; ++k) {
        re[k] = std::exp(-table.lambda[k] * 2.0);
        im[k] = std::exp(-table.lambda[k] * 7.0);
        f[k] = cd(re[k].real(), im[k].real());
    }
    const RadialFunction both = direct_transform(filters(), table, f);
    const RadialFunction a = direct_transform(filters(), table, re);
    const RadialFunction b = direct_transform(filters(), table, im);
    for (int j = 0; j < kRadii; j += 13) {
        EXPECT_DOUBLE_EQ(both.G[j].real(), a.G[j].real());
        EXPECT_DOUBLE_EQ(both.DG[j].imag(), b.DG[j].real());
    }
}

TEST(HankelTransform, RadiiAbscissaeAndWavenumbersShareOneGrid) {
    const double h = std::log(10.0) / 40.0;
    EXPECT_DOUBLE_EQ(filters().step(), h);
    ASSERT_EQ(filters().H0().size(), 801u);
    ASSERT_EQ(filters().H1().size(), 801u);
    EXPECT_DOUBLE_EQ(filters().abscissae()[0], -500 * h);
    EXPECT_DOUBLE_EQ(filters().abscissae()[800], 300 * h);

    const RadialTable table = radial_table(3.0);
    EXPECT_DOUBLE_EQ(table.r[0], 3.0);
    EXPECT_NEAR(table.r[130] / 3.0, std::pow(10.0, 3.25), 1e-9);
    for (int j : {0, 64, 130}) {
        for (int i : {0, 400, 800}) {
            const double product = table.lambda[800 + j - i] * table.r[j];
            EXPECT_NEAR(product / std::exp(filters().abscissae()[i]), 1.0, 1e-12) << "j=" << j << " i=" << i;
        }
    }

    const RadialTable near = near_radial_table(3.0, 4.0);
    EXPECT_NEAR(near.r[129], 10.0, 1e-12);  // twice the cell diagonal
}

TEST(HankelTransform, FilterParameterCheck) {
    EXPECT_NO_THROW(check_filter_parameters(filter_step(40)));
    // 41 per decade reach only 300h = 16.85 < 17; 45 per decade neither −27 nor 17.
    for (int ndec : {41, 45}) {
        try {
            check_filter_parameters(filter_step(ndec));
            ADD_FAILURE() << "Ndec=" << ndec << " passed";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.message(), "<<<   Wrong  hank  filter  parameters   >>>");
        }
    }
}

TEST(HankelTransform, FarTableKeepsItsClassicLengthBelowTenToThe3_275) {
    // Square grid of square cells: Rmax/R0 = √2·NX.
    const double limit_nx = std::pow(10.0, 3.275) / std::sqrt(2.0);  // ≈ 1334.5
    EXPECT_EQ(far_radial_table(static_cast<int>(limit_nx), static_cast<int>(limit_nx), 10.0, 10.0).r.size(), 131u);
    EXPECT_EQ(far_radial_table(256, 256, 10.0, 10.0).lambda.size(), 931u);
    // Rmax/R0 = 10^3.275·(1 − 1e-9) keeps 131 radii, 10^3.275·(1 + 1e-9) needs 132 + 1.
    const double dy = 1.0;
    const double nx_dx = std::pow(10.0, 3.275);
    EXPECT_EQ(far_table_radii(1, 0, nx_dx * (1 - 1e-9), dy), 131);
    EXPECT_EQ(far_table_radii(1, 0, nx_dx * (1 + 1e-9), dy), 133);
    const RadialTable far = far_radial_table(64, 32, 250.0, 100.0);
    EXPECT_DOUBLE_EQ(far.R0, 100.0);
}

// The grids beyond the classic size: the last radius of the far table lies beyond the grid
// diagonal, and both transforms there agree with the closed forms as well as on a classic table.
TEST(HankelTransform, LongFarTablesReachTheDiagonalOfTheLargestGrids) {
    struct Grid {
        int nx, ny;
        double dx, dy;
    };
    for (const Grid g : {Grid{2048, 2048, 1.0, 1.0}, Grid{8192, 512, 1.0, 1.0}, Grid{8192, 512, 1.0, 0.5},
                         Grid{4096, 1024, 1000.0, 1.0}}) {
        const RadialTable table = far_radial_table(g.nx, g.ny, g.dx, g.dy);
        const double rmax = std::hypot(g.nx * g.dx, g.ny * g.dy);
        ASSERT_GT(table.r.size(), 131u) << g.nx << " x " << g.ny;
        EXPECT_GT(table.r.back(), rmax);
        EXPECT_LT(table.r[table.r.size() - 3], rmax);  // no more radii than needed
        EXPECT_EQ(table.lambda.size(), table.r.size() + 800);
        Errors e;
        for (double c_over_rmax : {0.1, 1.0, 10.0}) {
            add_pair_errors(table, ExponentialPair{c_over_rmax * rmax}, 1e-2, 1e2, e);
        }
        expect_closed_form_accuracy(e, 120);
    }
}

TEST(HankelTransform, FarTableCheckStopsBeyondTenToThe8_25) {
    const double nx_dx = std::pow(10.0, 8.25);
    EXPECT_EQ(far_table_radii(1, 0, nx_dx * (1 - 1e-9), 1.0), 331);
    try {
        far_radial_table(1, 0, nx_dx * (1 + 1e-9), 1.0);
        ADD_FAILURE() << "ratio above 10^8.25 passed";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.message(), "<<<   Too large   Rmax/R0   >>>");
    }
}

TEST(HankelTransform, RejectsASpectrumOfTheWrongLength) {
    const RadialTable table = radial_table(1.0);
    std::vector<cd> f(kWavenumbers - 1);
    EXPECT_THROW(direct_transform(filters(), table, f), std::invalid_argument);
    EXPECT_THROW(derivative_transform(filters(), table, f), std::invalid_argument);
}

}  // namespace
}  // namespace sheet::hankel
