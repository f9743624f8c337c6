// Static correction tables: reference values, the identities of ∇² ln r = 2π·δ, and brute-force
// tent integrals of the second derivatives of ln r, which also fix the grid mapping of the table
// indices (the table's first index counts steps of DX, the grid's first index steps of DY).
#include "engine/kernel/static_corrections.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "adaptive_quadrature.hpp"

namespace {

using namespace sheet::kernel;
using sheet::kernel::testing::adaptive_integral;

constexpr double kPi = std::numbers::pi;

TEST(StaticTables, ReferenceValuesForTwoByOneCells) {
    const StaticTables t = static_tables(2.0, 1.0);
    EXPECT_NEAR(t.TA[0][0], 4.426045, 5e-7);
    EXPECT_NEAR(t.TB[0][0], 8.140326, 5e-7);
    EXPECT_NEAR(t.TA[0][1], 1.857141, 5e-7);
    EXPECT_NEAR(t.TA[1][0], -1.534606, 5e-7);
    EXPECT_NEAR(t.TA[1][1], -0.322535, 5e-7);
    EXPECT_NEAR(t.TC[1][1], -0.911644, 5e-7);
    EXPECT_EQ(t.TC[0][0], 0.0);
    EXPECT_EQ(t.TC[0][1], 0.0);
    EXPECT_EQ(t.TC[1][0], 0.0);
}

TEST(StaticTables, LaplacianOfLogIsTwoPiDelta) {
    for (const auto& [dx, dy] : {std::pair{2.0, 1.0}, {1.0, 1.0}, {0.3, 5.0}, {1000.0, 750.0}}) {
        const StaticTables t = static_tables(dx, dy);
        const double scale = dx * dy;
        EXPECT_NEAR(t.TA[0][0] + t.TB[0][0], 2 * kPi * dx * dy, 1e-12 * scale) << dx << " x " << dy;
        EXPECT_NEAR(t.TA[0][1] + t.TB[0][1], 0.0, 1e-12 * scale);
        EXPECT_NEAR(t.TA[1][0] + t.TB[1][0], 0.0, 1e-12 * scale);
        EXPECT_NEAR(t.TA[1][1] + t.TB[1][1], 0.0, 1e-12 * scale);
    }
}

TEST(StaticTables, SquareCellsExchangeTheAxes) {
    const double d = 3.0;
    const StaticTables t = static_tables(d, d);
    EXPECT_NEAR(t.TA[0][0], kPi * d * d, 1e-12);
    EXPECT_NEAR(t.TB[0][0], kPi * d * d, 1e-12);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(t.TA[i][j], t.TB[j][i], 1e-12) << i << j;
}

// Brute force. The tent weight turns a derivative into a difference, ∫ (h − |s|)·φ''(v + s) ds =
// φ(v + h) − 2φ(v) + φ(v − h), and ∫ (h − |s|)·φ'(v + s) ds = ∫₀^h [φ(v + s) − φ(v − s)] ds, so each
// cell integral becomes one integral over t of closed-form values of ln r or its y-derivative,
// with integrable (logarithmic or jump) singularities where the line passes the origin.
struct Cell {
    double dx, dy;
};

double log_r(double x, double y) { return 0.5 * std::log(x * x + y * y); }

double tent_integral(const Cell& c, double y, double (*line)(const Cell&, double x, double yy), double x) {
    const auto f = [&](double t) { return (c.dy - std::abs(t)) * line(c, x, y + t); };
    double total = 0.0;
    const double cuts[] = {-c.dy, -y, 0.0, c.dy};  // the origin's line and the tent's kink
    double lo = -c.dy;
    for (double cut : cuts) {
        if (cut <= lo || cut > c.dy) continue;
        total += adaptive_integral<double>(f, lo, cut, 1e-12, 1e-13);
        lo = cut;
    }
    return total;
}

// ∫∫ ΛΛ ∂²(ln r)/∂x² at (x, y).
double brute_xx(const Cell& c, double x, double y) {
    return tent_integral(
        c, y,
        [](const Cell& c, double x, double yy) { return log_r(x + c.dx, yy) - 2 * log_r(x, yy) + log_r(x - c.dx, yy); },
        x);
}

// ∫∫ ΛΛ ∂²(ln r)/∂y² at (x, y): the same with the axes exchanged.
double brute_yy(const Cell& c, double x, double y) { return brute_xx({c.dy, c.dx}, y, x); }

// ∫∫ ΛΛ ∂²(ln r)/∂x∂y at (x, y), with ∫ ∂(ln r)/∂y dx = atan(x/y).
double brute_xy(const Cell& c, double x, double y) {
    return tent_integral(
        c, y,
        [](const Cell& c, double x, double yy) {
            if (yy == 0.0) return 0.0;
            return std::atan((x + c.dx) / yy) - 2 * std::atan(x / yy) + std::atan((x - c.dx) / yy);
        },
        x);
}

TEST(StaticTables, NearBlockCorrectionsAreTentIntegralsOfLogDerivatives) {
    const Cell c{2.0, 1.0};
    const StaticTables t = static_tables(c.dx, c.dy);
    // Grid element (a, b) is the offset x = (b − 1)·DX, y = (a − 1)·DY.
    for (int a = 1; a <= 2; ++a) {
        for (int b = 1; b <= 2; ++b) {
            const double x = (b - 1) * c.dx, y = (a - 1) * c.dy;
            EXPECT_NEAR(t.TA_at(a, b), brute_xx(c, x, y), 1e-9) << a << b;
            EXPECT_NEAR(t.TB_at(a, b), brute_yy(c, x, y), 1e-9) << a << b;
            EXPECT_NEAR(t.TC_at(a, b), brute_xy(c, x, y), 1e-9) << a << b;
        }
    }
}

}  // namespace
