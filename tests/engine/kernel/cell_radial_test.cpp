// Interval lookup, the two interpolants and the radial integrals of a basic function.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/kernel/cell_radial.hpp"
#include "tests/engine/kernel/cell_test_support.hpp"

namespace sheet::kernel {
namespace {

using detail::Form;
using detail::RadialInterpolant;
using namespace cell_test;

// |phase| = 1, since 0.36 + 0.64 = 1. Multiplying tables by it tests the real and imaginary parts
// together without changing magnitudes.
const Complex phase(0.6, -0.8);

// G = a/r² + b/r + c + d·r: the logarithmic form's own family; Q = −a/r + b·ln r + c·r + d·r²/2.
Potential logarithmic_family() {
    return {[](double r) { return 0.3 / (r * r) - 1.2 / r + 0.7 + 2.0 * r; },
            [](double r) { return -0.6 / (r * r * r) + 1.2 / (r * r) + 2.0; }, nullptr};
}
// Antiderivative of logarithmic_family's G, so Q(rb) − Q(ra) is the exact radial integral between
// two radii.
double logarithmic_family_potential(double r) { return -0.3 / r - 1.2 * std::log(r) + 0.7 * r + r * r; }

// G = 1 − 2r + 0.5r² + 3r³: reproduced by the linear (Hermite) form.
Potential cubic_family() {
    return {[](double r) { return 1.0 - 2.0 * r + 0.5 * r * r + 3.0 * r * r * r; },
            [](double r) { return -2.0 + r + 9.0 * r * r; }, nullptr};
}
// ∫₀^r ρ^m·G dρ of the cubic family.
double cubic_family_moment(int m, double r) {
    // c[i] is the coefficient of r^i, and each term integrates to c[i]·r^(m+i+1)/(m+i+1). For m =
    // 0 and r = 1 the sum is 1 − 1 + 0.5/3 + 3/4 ≈ 0.9167.
    const double c[4] = {1.0, -2.0, 0.5, 3.0};
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        sum += c[i] * std::pow(r, m + i + 1) / (m + i + 1);
    }
    return sum;
}

TEST(RadialLookup, FirstRadiusIsInsideAndSmallerRadiiGetZero) {
    const OwnedTable t = make_table(soft_distance(1.0), 0.5, phase);
    for (Form form : {Form::logarithmic, Form::linear}) {
        const RadialInterpolant g(t.view(), form);
        // The first radius itself belongs to interval 0. One percent below it there is no interval
        // (-1), and at() returns zero for both value and slope.
        EXPECT_EQ(g.interval(t.r[0]), 0);
        EXPECT_EQ(g.interval(0.99 * t.r[0]), -1);
        const auto inside = g.at(0.99 * t.r[0]);
        EXPECT_EQ(inside.value, Complex(0.0));
        EXPECT_EQ(inside.slope, Complex(0.0));
        EXPECT_NEAR(std::abs(g.at(t.r[0]).value - t.G[0]), 0.0, 1e-11);
    }
}

TEST(RadialLookup, EveryRadiusLiesInItsInterval) {
    const OwnedTable t = make_table(soft_distance(1.0), 0.37);
    const RadialInterpolant g(t.view(), Form::logarithmic);
    const int n = static_cast<int>(t.r.size());
    for (int k = 0; k < n; ++k) {
        // Nudges of ±1e-15 (relative) probe rounding at the interval boundaries, and the factor
        // 1.03 probes an interval's interior. Candidates outside [r[0], r[n-1]] are skipped, for
        // example below r[0] or past the last radius.
        for (double r : {t.r[k], t.r[k] * (1.0 + 1e-15), t.r[k] * (1.0 - 1e-15), t.r[k] * 1.03}) {
            if (r < t.r[0] || r > t.r[n - 1]) {
                continue;
            }
            const int i = g.interval(r);
            // The index must stay within [0, n-2], so that i + 1 is still a table entry.
            ASSERT_GE(i, 0);
            ASSERT_LE(i, n - 2);
            // The bracket is inclusive, so at an exact node either neighbouring interval passes.
            EXPECT_LE(t.r[i], r) << "k = " << k;
            EXPECT_GE(t.r[i + 1], r) << "k = " << k;
        }
    }
    // Beyond the last radius the last interval serves (no read past the table).
    EXPECT_EQ(g.interval(2.0 * t.r[n - 1]), n - 2);
    EXPECT_TRUE(std::isfinite(g.at(2.0 * t.r[n - 1]).value.real()));
}

TEST(RadialInterpolants, MatchTheTableAtBothEndsOfEveryInterval) {
    const OwnedTable t = make_table(log_singular(3.0, 0.4), 0.01, phase);
    for (Form form : {Form::logarithmic, Form::linear}) {
        const RadialInterpolant g(t.view(), form);
        for (std::size_t k = 0; k < t.r.size(); ++k) {
            const auto v = g.at(t.r[k]);
            // The value must match the table almost exactly. The slope gets a looser relative
            // tolerance plus a 1e-12 floor for where DG is near zero.
            EXPECT_NEAR(std::abs(v.value - t.G[k]), 0.0, 1e-12 * std::abs(t.G[k])) << "k = " << k;
            EXPECT_NEAR(std::abs(v.slope - t.DG[k]), 0.0, 1e-9 * std::abs(t.DG[k]) + 1e-12) << "k = " << k;
        }
    }
}

TEST(RadialInterpolants, ReproduceTheirOwnFamilyBetweenRadii) {
    struct Case {
        Form form;
        Potential q;
    };
    for (const Case& c : {Case{Form::logarithmic, logarithmic_family()}, Case{Form::linear, cubic_family()}}) {
        const OwnedTable t = make_table(c.q, 0.2, phase);
        const RadialInterpolant g(t.view(), c.form);
        for (std::size_t k = 0; k + 1 < t.r.size(); k += 7) {
            // The point lies 70% of the way toward r[k+1], away from the nodes, where each form is
            // exact only on its own family. Stepping k by 7 samples every seventh interval.
            const double r = 0.3 * t.r[k] + 0.7 * t.r[k + 1];
            const auto v = g.at(r);
            EXPECT_NEAR(std::abs(v.value - phase * c.q.G(r)), 0.0, 1e-11 * std::abs(c.q.G(r)));
            EXPECT_NEAR(std::abs(v.slope - phase * c.q.DG(r)), 0.0, 1e-8 * std::abs(c.q.DG(r)) + 1e-10);
        }
    }
}

TEST(RadialIntegral, IsExactOnTheLogarithmicFamily) {
    const OwnedTable t = make_table(logarithmic_family(), 0.2, phase);
    const RadialInterpolant g(t.view(), Form::logarithmic);
    // The pairs cover a very short span, a span across many intervals (0.25 to 170) and a reversed
    // pair, (40, 0.5), whose result must be the negated integral.
    for (auto [ra, rb] : {std::pair{0.2, 0.2001}, {0.31, 0.33}, {0.25, 170.0}, {40.0, 0.5}}) {
        const double exact = logarithmic_family_potential(rb) - logarithmic_family_potential(ra);
        EXPECT_NEAR(std::abs(g.integral(ra, rb) - phase * exact), 0.0, 1e-11 * std::abs(exact) + 1e-13);
    }
}

// Q varies on the scale of the first radius: the interpolants' error is a few 1e-8.
TEST(RadialIntegral, ReachesHighAccuracyOnASmoothPotential) {
    const double c = 1.0;
    const OwnedTable t = make_table(soft_distance(c), 0.8);
    auto Q = [c](double r) { return std::sqrt(r * r + c * c); };
    for (Form form : {Form::logarithmic, Form::linear}) {
        const RadialInterpolant g(t.view(), form);
        // {2.0, 2.0} has an exact integral of zero, so only the 1e-15 floor applies there; {12.0,
        // 3.0} checks a reversed pair.
        for (auto [ra, rb] : {std::pair{0.8, 0.85}, {1.0, 1.3}, {0.9, 40.0}, {12.0, 3.0}, {2.0, 2.0}}) {
            const double exact = Q(rb) - Q(ra);
            EXPECT_NEAR(g.integral(ra, rb).real(), exact, 1e-7 * std::abs(exact) + 1e-15) << ra << " " << rb;
        }
        // G counts as 0 inside the first radius: a lower end there starts at r_1.
        EXPECT_NEAR(std::abs(g.integral(0.5, 2.0) - g.integral(0.8, 2.0)), 0.0, 1e-15);
    }
}

// The linear (Hermite) form reproduces a cubic G exactly, so its moments of ρ^m·G must match the
// polynomial integrals for m = 0, 1 and 2.
TEST(RadialMoment, IsExactForCubicG) {
    const OwnedTable t = make_table(cubic_family(), 0.05, phase);
    const RadialInterpolant g(t.view(), Form::linear);
    for (int m = 0; m <= 2; ++m) {
        for (auto [ra, rb] : {std::pair{0.05, 0.051}, {0.07, 3.5}, {2.0, 0.1}}) {
            const double exact = cubic_family_moment(m, rb) - cubic_family_moment(m, ra);
            // The tolerance is purely relative, with no absolute floor, because none of these
            // exact moments is zero.
            EXPECT_NEAR(std::abs(g.moment(m, ra, rb) - phase * exact), 0.0, 1e-12 * std::abs(exact)) << m;
        }
    }
}

}  // namespace
}  // namespace sheet::kernel
