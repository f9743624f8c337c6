// Static dipole cell integrals: reference values, parities and symmetries of the planes, and a
// brute-force quadrature of the defining integral ∫∫ (DX − |s|)(DY − |t|)·g ds dt.
#include "engine/kernel/static_dipole.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace {

using namespace sheet::kernel;

using Routine = void (*)(int, int, double, double, double, std::span<float>);

// The five arguments of every Routine, in call order: cell counts along x and y, the cell sizes,
// and the vertical offset d, which the routines reject when it is zero.
struct Grid {
    int nx;
    int ny;
    double dx;
    double dy;
    double d;
};

struct Plane {
    Grid grid;
    std::vector<float> values;
    // Element (a, b) is 1-based with a counting along y and running fastest, so a plane of ny = 4
    // keeps (2, 3) at index 1 + 2·4 = 9.
    float operator()(int a, int b) const {
        return values[static_cast<std::size_t>(a - 1) + static_cast<std::size_t>(b - 1) * grid.ny];
    }
};

// Every value starts as NaN, so an element the routine leaves unwritten fails each EXPECT_EQ or
// EXPECT_NEAR that reads it.
Plane make_plane(Routine routine, const Grid& g) {
    Plane p{g, std::vector<float>(static_cast<std::size_t>(g.nx) * g.ny, NAN)};
    routine(g.nx, g.ny, g.dx, g.dy, g.d, p.values);
    return p;
}

// ---- the integrands, written out from their definitions -------------------------------------

double r5(double x, double y, double d) { return std::pow(x * x + y * y + d * d, 2.5); }
// These are the second derivatives of 1/R, R² = x² + y² + d², in x, y and the offset d: for
// example ∂²(1/R)/∂x² = (3x² − R²)/R⁵ = (2x² − y² − d²)/R⁵.
double g_xx(double x, double y, double d) { return (2 * x * x - y * y - d * d) / r5(x, y, d); }
double g_yy(double x, double y, double d) { return (2 * y * y - x * x - d * d) / r5(x, y, d); }
double g_xy(double x, double y, double d) { return 3 * x * y / r5(x, y, d); }
double g_xz(double x, double y, double d) { return 3 * x * d / r5(x, y, d); }
double g_yz(double x, double y, double d) { return 3 * y * d / r5(x, y, d); }

using Integrand = double (*)(double, double, double);

// Nodes and weights of a rule for ∫ (h − |s|)·f(s) ds over [−h, h]: 8-point Gauss–Legendre on
// panels graded geometrically toward both ends of each half, where the tent has its kink and
// where the integrand of a neighbouring offset peaks.
struct Rule {
    // Nodes come in ± pairs and each weight already holds the tent factor, so a sum of w·f(s) is
    // the whole tent integral.
    std::vector<double> s;
    std::vector<double> w;
};

// The cuts are 0, h, and h·2⁻ᵏ and h − h·2⁻ᵏ for k = 1 … 14; both series give h/2, so the 30 cuts
// make 28 panels of nonzero width, with 8 nodes each on both halves: 448 nodes in all.
Rule tent_rule(double h) {
    static constexpr std::array<double, 4> node = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                                   0.9602898564975363};
    static constexpr std::array<double, 4> weight = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                                     0.1012285362903763};
    std::vector<double> cuts = {0.0, h};
    for (int k = 1; k <= 14; ++k) {
        cuts.push_back(h * std::ldexp(1.0, -k));
        cuts.push_back(h - h * std::ldexp(1.0, -k));
    }
    std::sort(cuts.begin(), cuts.end());
    Rule rule;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double mid = 0.5 * (cuts[i] + cuts[i + 1]);
        const double half = 0.5 * (cuts[i + 1] - cuts[i]);
        // The repeated cut at h/2 gives the one zero-width panel that is skipped here.
        if (half <= 0.0) continue;
        for (std::size_t k = 0; k < node.size(); ++k) {
            for (double sign : {-1.0, 1.0}) {
                const double s = mid + sign * half * node[k];
                for (double side : {-1.0, 1.0}) {
                    rule.s.push_back(side * s);
                    // Here s ≥ 0, so h − s is the tent value at both ±s; half maps the Gauss
                    // weight from [−1, 1] onto the panel.
                    rule.w.push_back(half * weight[k] * (h - s));
                }
            }
        }
    }
    return rule;
}

// The tensor product of the two tent rules, with x outer and y inner, takes about 448 × 448
// evaluations of g for each element.
double brute_force(Integrand g, double x, double y, double dx, double dy, double d) {
    const Rule rx = tent_rule(dx);
    const Rule ry = tent_rule(dy);
    double sum = 0.0;
    for (std::size_t i = 0; i < rx.s.size(); ++i) {
        double line = 0.0;
        for (std::size_t j = 0; j < ry.s.size(); ++j) line += ry.w[j] * g(x + rx.s[i], y + ry.s[j], d);
        sum += rx.w[i] * line;
    }
    return sum;
}

// ---- reference values -------------------------------------------------------------------------

TEST(StaticDipolePlanes, ReferenceValuesForHalfMetreCells) {
    // The last Grid field, 0.3, is the offset d; the expected values are the elements (a, b) read
    // back through Plane.
    const Grid g{4, 4, 0.5, 0.4, 0.3};
    struct Case {
        Routine routine;
        int a, b;
        double expected;
    };
    const Case cases[] = {
        {XXs, 1, 1, -0.4279781}, {XXs, 1, 2, 0.1005434}, {XXs, 2, 1, -0.2142405}, {XYs, 2, 2, 0.1233629},
        {YYs, 1, 1, -0.5008905}, {XZs, 1, 2, 0.3133999}, {YZs, 2, 1, 0.3823446},
    };
    for (const Case& c : cases) {
        const Plane p = make_plane(c.routine, g);
        EXPECT_NEAR(p(c.a, c.b), c.expected, 1e-7) << "element (" << c.a << ", " << c.b << ")";
    }
}

// ---- parities and symmetries (grids reaching well into the far zone) ---------------------------

TEST(StaticDipolePlanes, OddAxesHoldExactZeros) {
    const Grid g{23, 17, 0.5, 0.4, 0.3};
    const Plane xy = make_plane(XYs, g), xz = make_plane(XZs, g), yz = make_plane(YZs, g);
    for (int b = 1; b <= g.nx; ++b) {
        EXPECT_EQ(xy(1, b), 0.0f) << b;
        EXPECT_EQ(yz(1, b), 0.0f) << b;
    }
    for (int a = 1; a <= g.ny; ++a) {
        EXPECT_EQ(xy(a, 1), 0.0f) << a;
        EXPECT_EQ(xz(a, 1), 0.0f) << a;
    }
    // These nonzero checks keep a plane that is zero throughout from passing.
    EXPECT_NE(xy(2, 2), 0.0f);
    EXPECT_NE(xz(2, 2), 0.0f);
    EXPECT_NE(yz(2, 2), 0.0f);
}

TEST(StaticDipolePlanes, ExchangingTheAxesTurnsXIntoY) {
    const Grid g{23, 17, 0.5, 0.4, 0.3};
    // Sizes and counts are swapped, so element (a, b) of g at x = (b − 1)·dx, y = (a − 1)·dy lies
    // at the same point as element (b, a) of t.
    const Grid t{g.ny, g.nx, g.dy, g.dx, g.d};
    struct Pair {
        Routine original, transposed;
    };
    // XX and YY trade places under the exchange, XZ and YZ likewise, and XY maps to itself.
    for (const Pair& pair : {Pair{XXs, YYs}, Pair{XYs, XYs}, Pair{XZs, YZs}}) {
        const Plane p = make_plane(pair.original, g);
        const Plane q = make_plane(pair.transposed, t);
        for (int b = 1; b <= g.nx; ++b)
            for (int a = 1; a <= g.ny; ++a) EXPECT_FLOAT_EQ(p(a, b), q(b, a)) << a << ", " << b;
    }
}

TEST(StaticDipolePlanes, ReversingTheOffsetFlipsOnlyTheVerticalTerms) {
    const Grid up{23, 17, 0.5, 0.4, 0.3};
    // g_xx, g_xy and g_yy depend on d only through d², while g_xz and g_yz are linear in d, so the
    // sign flips exactly and EXPECT_EQ demands bit equality.
    const Grid down{23, 17, 0.5, 0.4, -0.3};
    struct Term {
        Routine routine;
        float sign;
    };
    for (const Term& term : {Term{XXs, 1}, Term{XYs, 1}, Term{YYs, 1}, Term{XZs, -1}, Term{YZs, -1}}) {
        const Plane p = make_plane(term.routine, up);
        const Plane q = make_plane(term.routine, down);
        for (std::size_t i = 0; i < p.values.size(); ++i) EXPECT_EQ(q.values[i], term.sign * p.values[i]) << i;
    }
}

// ---- the defining integral --------------------------------------------------------------------

TEST(StaticDipolePlanes, AgreeWithBruteForceQuadrature) {
    struct Case {
        const char* where;
        Routine routine;
        Integrand g;
        int a, b;
        double dx, dy, d;
    };
    const Case cases[] = {
        {"near block", XXs, g_xx, 1, 1, 0.5, 0.4, 0.3},
        {"near block", XYs, g_xy, 2, 2, 0.5, 0.4, 0.3},
        {"near block", YYs, g_yy, 2, 1, 0.5, 0.4, 0.3},
        {"near block", XZs, g_xz, 2, 2, 0.5, 0.4, -0.3},
        {"near block", YZs, g_yz, 2, 1, 0.5, 0.4, 0.3},
        {"close to a thin offset", XXs, g_xx, 1, 2, 1.0, 1.0, 0.05},
        {"close to a thin offset", XYs, g_xy, 2, 2, 1.0, 1.0, 0.05},
        {"elongated cells", YYs, g_yy, 3, 2, 1.0, 0.05, 0.3},
        {"last closed-form element", XYs, g_xy, 4, 8, 0.5, 0.4, 0.3},
        {"last closed-form element", XZs, g_xz, 4, 8, 0.5, 0.4, 0.3},
        {"first expanded element", XXs, g_xx, 5, 8, 0.5, 0.4, 0.3},
        {"first expanded element", YZs, g_yz, 5, 8, 0.5, 0.4, 0.3},
        {"dipole high above", XXs, g_xx, 1, 1, 0.5, 0.4, 50.0},
        {"dipole high above", XZs, g_xz, 3, 2, 0.5, 0.4, -50.0},
        // About 2000 cells out, where nested differences of the primitives are off by 0.2 % to 6 %.
        {"far along x", XXs, g_xx, 3, 2001, 0.5, 0.4, 0.3},
        {"far along x", XYs, g_xy, 3, 2001, 0.5, 0.4, 0.3},
        {"far along x", XZs, g_xz, 3, 2001, 0.5, 0.4, 0.3},
        {"far along y", YYs, g_yy, 2501, 2, 0.5, 0.4, 0.3},
        {"far along y", YZs, g_yz, 2501, 2, 0.5, 0.4, 0.3},
    };
    for (const Case& c : cases) {
        // With nx = b and ny = a, the element tested is the last of the smallest plane that holds
        // it.
        const Plane p = make_plane(c.routine, Grid{c.b, c.a, c.dx, c.dy, c.d});
        const double expected = brute_force(c.g, (c.b - 1) * c.dx, (c.a - 1) * c.dy, c.dx, c.dy, c.d);
        // The tolerance is relative, about two single-precision epsilons of the expected value, so
        // it stays meaningful for the tiny values far out or high above.
        EXPECT_NEAR(p(c.a, c.b), expected, 2e-7 * std::abs(expected))
            << c.where << ", element (" << c.a << ", " << c.b << ")";
    }
}

// At x = y = 0, g_xx reduces to −1/|d|³, and the tent weights integrate to (DX·DY)², giving
// −(0.2)²/40³ = −6.25e-7; the next terms are of relative order (DX/d)², near 1.6e-4 here.
TEST(StaticDipolePlanes, DipoleFarAboveActsLikeAPointSource) {
    const Grid g{1, 1, 0.5, 0.4, -40.0};
    const double point = -std::pow(g.dx * g.dy, 2) / std::pow(std::abs(g.d), 3);
    EXPECT_NEAR(make_plane(XXs, g)(1, 1), point, 1e-3 * std::abs(point));
    EXPECT_NEAR(make_plane(YYs, g)(1, 1), point, 1e-3 * std::abs(point));
}

TEST(StaticDipolePlanes, RejectsAZeroOffsetAndAShortPlane) {
    // The 12 floats hold a 4 × 3 plane but not a 4 × 4 one; the last call shows that neither the
    // buffer nor the other values alone cause the throws.
    std::vector<float> plane(12);
    EXPECT_THROW(XXs(4, 3, 0.5, 0.4, 0.0, plane), std::invalid_argument);
    EXPECT_THROW(XXs(4, 4, 0.5, 0.4, 0.3, plane), std::invalid_argument);
    EXPECT_NO_THROW(XXs(4, 3, 0.5, 0.4, 0.3, plane));
}

}  // namespace
