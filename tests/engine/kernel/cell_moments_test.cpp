// Gaussian elimination and the radial moments from r = 0 with the small-radius representation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/kernel/cell_moments.hpp"
#include "tests/engine/kernel/cell_test_support.hpp"

namespace sheet::kernel {
namespace {

using detail::Form;
using detail::origin_moments;
using detail::RadialInterpolant;
using detail::solve_with_partial_pivoting;
using namespace cell_test;

std::vector<Complex> multiply(const std::vector<double>& A, const std::vector<Complex>& x) {
    const std::size_t n = x.size();
    std::vector<Complex> b(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            b[i] += A[i * n + j] * x[j];
        }
    }
    return b;
}

TEST(PartialPivoting, SolvesASystemWithAZeroLeadingPivot) {
    const std::vector<double> A = {0.0, 2.0, 1.0, 1e-3, 1.0, 1.0, 2.0, 1.0, 0.0};
    const std::vector<Complex> x = {1.0, Complex(0.0, 2.0), Complex(3.0, -1.0)};
    const auto solved = solve_with_partial_pivoting(A, multiply(A, x));
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(std::abs(solved[i] - x[i]), 0.0, 1e-14) << i;
    }
}

TEST(PartialPivoting, ColumnBelowThePivotThresholdGetsZero) {
    // The middle column is 1e-80 at most: its unknown is dropped, the others still solve.
    const std::vector<double> A = {2.0, 1e-80, 1.0, 1.0, 0.0, 3.0, 4.0, 0.0, 7.0};
    const std::vector<Complex> x = {Complex(1.0, 1.0), 0.0, Complex(-2.0, 0.5)};
    const auto solved = solve_with_partial_pivoting(A, multiply(A, x));
    EXPECT_EQ(solved[1], Complex(0.0));
    EXPECT_NEAR(std::abs(solved[0] - x[0]), 0.0, 1e-14);
    EXPECT_NEAR(std::abs(solved[2] - x[2]), 0.0, 1e-14);
}

// G(r) = 2 + 3·r·ln(r/0.5) + r − 0.7·r² on the near table of DX = 0.5, DY = 0.4.
Potential moment_example() {
    return {[](double r) { return 2.0 + 3.0 * r * std::log(r / 0.5) + r - 0.7 * r * r; },
            [](double r) { return 3.0 * std::log(r / 0.5) + 4.0 - 1.4 * r; }, nullptr};
}

TEST(OriginMoments, ExampleWithAndWithoutTheSingularConstants) {
    const OwnedTable t = make_table(moment_example(), near_R0(0.5, 0.4));
    const RadialInterpolant g(t.view(), Form::linear);
    // The interpolant on [r_4, 0.5] does not integrate r·ln r exactly: 109/120 to about 1e-8.
    EXPECT_NEAR(origin_moments(g, 2.0, 3.0, 0.5).M[0].real(), 109.0 / 120.0, 1e-7);
    EXPECT_NEAR(origin_moments(g, 0.0, 0.0, 0.5).M[0].real(), 0.90822, 5e-6);
}

TEST(OriginMoments, ExactWhenTheRepresentationCoversTheWholeSide) {
    // L between r_3 and r_4: the representation (K = 4) alone spans [0, L] and holds
    // G = C1 + C2·r·ln(r/L) + polynomial of degree 4 + β·r²·ln(r/L) exactly.
    const double R0 = 1e-3;
    const double L = R0 * std::exp(2.5 * table_step);
    const Complex C1(1.5, -0.5), C2(-2.0, 0.25);
    const double p[5] = {0.0, 0.8, -3.0, 7.0, 11.0};
    const double beta = 4.0;
    auto poly = [&](double r) { return p[1] * r + p[2] * r * r + p[3] * r * r * r + p[4] * std::pow(r, 4); };
    auto dpoly = [&](double r) { return p[1] + 2 * p[2] * r + 3 * p[3] * r * r + 4 * p[4] * r * r * r; };
    OwnedTable t;
    for (int k = 0; k < table_size; ++k) {
        const double r = R0 * std::exp(k * table_step);
        const double lg = std::log(r / L);
        t.r.push_back(r);
        t.G.push_back(C1 + C2 * r * lg + poly(r) + beta * r * r * lg);
        t.DG.push_back(C2 * (lg + 1.0) + dpoly(r) + beta * r * (2.0 * lg + 1.0));
    }
    const RadialInterpolant g(t.view(), Form::linear);
    const auto moments = origin_moments(g, C1, C2, L);
    for (int m = 0; m <= 2; ++m) {
        Complex exact = C1 * std::pow(L, m + 1) / double(m + 1) - C2 * std::pow(L, m + 2) / double((m + 2) * (m + 2)) -
                        beta * std::pow(L, m + 3) / double((m + 3) * (m + 3));
        for (int i = 1; i <= 4; ++i) {
            exact += p[i] * std::pow(L, m + i + 1) / (m + i + 1);
        }
        EXPECT_NEAR(std::abs(moments.M[m] - exact), 0.0, 1e-9 * std::abs(exact)) << "m = " << m;
    }
}

}  // namespace
}  // namespace sheet::kernel
