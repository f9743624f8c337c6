// Restarted GMRES on small dense complex systems, against solutions by Gaussian elimination in
// double precision: the iterate, the residual and solution norms it reports, restarts, an exact
// solution found before the cycle ends, and the bound on the error that a converged iteration
// leaves behind its error estimate EPS.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/solve/iteration.hpp"
#include "engine/solve/krylov.hpp"

namespace sheet::engine {
namespace {

using cd = std::complex<double>;
using Matrix = std::vector<std::vector<cd>>;

// A = I − K·diag(r) with |K| ≤ 1 and |r| < 1, like the solver's contracting operator.
Matrix contracting_system(std::size_t n, double contrast, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Matrix A(n, std::vector<cd>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) A[i][j] = -cd(u(rng), u(rng)) * contrast / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) A[i][i] += 1.0;
    return A;
}

std::vector<cd> solve(Matrix A, std::vector<cd> b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::abs(A[r][c]) > std::abs(A[p][c])) p = r;
        std::swap(A[c], A[p]);
        std::swap(b[c], b[p]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const cd f = A[r][c] / A[c][c];
            for (std::size_t k = c; k < n; ++k) A[r][k] -= f * A[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<cd> x(n);
    for (std::size_t i = n; i-- > 0;) {
        cd s = b[i];
        for (std::size_t k = i + 1; k < n; ++k) s -= A[i][k] * x[k];
        x[i] = s / A[i][i];
    }
    return x;
}

LinearOperator product(const Matrix& A) {
    return [&A](const KrylovVector& v, KrylovVector& y) {
        for (std::size_t i = 0; i < A.size(); ++i) {
            cd s = 0.0;
            for (std::size_t j = 0; j < A.size(); ++j) s += A[i][j] * cd(v.re[j], v.im[j]);
            y.re[i] = static_cast<float>(s.real());
            y.im[i] = static_cast<float>(s.imag());
        }
    };
}

KrylovVector vector_of(const std::vector<cd>& a) {
    KrylovVector v(a.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        v.re[k] = static_cast<float>(a[k].real()), v.im[k] = static_cast<float>(a[k].imag());
    return v;
}

double distance(const KrylovVector& x, const std::vector<cd>& a) {
    double d = 0.0, n = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        d += std::norm(cd(x.re[k], x.im[k]) - a[k]);
        n += std::norm(a[k]);
    }
    return std::sqrt(d / n);
}

TEST(Gmres, SolvesContractingSystemsWithAndWithoutRestarts) {
    constexpr std::size_t n = 40;
    struct Case {
        const char* what;
        double contrast;
        int m;
    };
    const Case cases[] = {{"mild contrast, one cycle", 0.5, 40},
                          {"strong contrast, one cycle", 3.0, 40},
                          {"strong contrast, cycles of 8", 3.0, 8},
                          {"cycles of 1", 0.5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Matrix A = contracting_system(n, c.contrast, 5);
        std::mt19937 rng(9);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<cd> b(n);
        for (cd& v : b) v = {u(rng), u(rng)};
        const std::vector<cd> exact = solve(A, b);
        const KrylovVector bv = vector_of(b);
        const LinearOperator op = product(A);
        Gmres gmres(n, c.m);
        KrylovVector x(n), r(n);
        int cycles = 0;
        for (; cycles < 200; ++cycles) {
            op(x, r);
            residual_from_product(bv, r);
            if (norm(r) < 1e-5 * norm(bv)) break;
            CycleEstimate last;
            gmres.cycle(op, x, r, [&](const CycleEstimate& e) {
                last = e;
                return e.residual > 1e-6 * norm(bv);
            });
            // What the cycle reported for its end is what x and its residual are.
            KrylovVector check(n);
            op(x, check);
            residual_from_product(bv, check);
            EXPECT_NEAR(last.residual, norm(check), 1e-5 * norm(bv));
            EXPECT_NEAR(last.solution, norm(x), 1e-5 * norm(x));
        }
        EXPECT_LT(cycles, 200);
        EXPECT_LT(distance(x, exact), 1e-4);
    }
}

// The identity: the first Krylov vector spans the solution, and the cycle stops after it.
TEST(Gmres, StopsWhenTheKrylovSpaceHoldsTheSolution) {
    constexpr std::size_t n = 6;
    Matrix I(n, std::vector<cd>(n));
    for (std::size_t k = 0; k < n; ++k) I[k][k] = 1.0;
    const KrylovVector b = vector_of({{1, 2}, {3, -1}, {0, 0}, {-2, 0.5}, {1, 1}, {0, 4}});
    KrylovVector x(n), r = b;
    Gmres gmres(n, 5);
    int steps = 0;
    EXPECT_EQ(gmres.cycle(product(I), x, r,
                          [&](const CycleEstimate& e) {
                              ++steps;
                              EXPECT_LT(e.residual, 1e-6 * norm(b));
                              return true;
                          }),
              1);
    EXPECT_EQ(steps, 1);
    for (std::size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(x.re[k], b.re[k], 1e-6f);
        EXPECT_NEAR(x.im[k], b.im[k], 1e-6f);
    }
}

// The cycle length by grid size: classic grids keep cycles of 30 whatever they cost; larger grids
// take the longest cycle whose basis fits the budget, and never less than one pass.
TEST(GmresRestart, ClassicGridsKeepThirtyLargerOnesFitTheBudget) {
    const struct {
        std::uint64_t cells;
        int restart;
    } cases[] = {
        {1, 30}, {65536, 30}, {1024 * 1024, 30}, {1623601, 30}, {1623602, 29}, {2048 * 2048, 11},
        {std::uint64_t{1} << 40, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gmres_restart(c.cells), c.restart) << c.cells;
        if (c.cells > 65536 && c.restart > 1) {
            const auto basis = [&](int m) { return (m + 1) * kKrylovBytesPerCell * c.cells; };
            EXPECT_LE(basis(c.restart), kKrylovBasisBudget) << c.cells;
            if (c.restart < kGmresRestart) EXPECT_GT(basis(c.restart + 1), kKrylovBasisBudget) << c.cells;
        }
    }
}

// A random unitary matrix: Gram–Schmidt on random complex columns (held as rows).
Matrix random_unitary(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g;
    Matrix Q(n, std::vector<cd>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (cd& v : Q[i]) v = {g(rng), g(rng)};
        for (std::size_t k = 0; k < i; ++k) {
            cd p = 0.0;
            for (std::size_t j = 0; j < n; ++j) p += std::conj(Q[k][j]) * Q[i][j];
            for (std::size_t j = 0; j < n; ++j) Q[i][j] -= p * Q[k][j];
        }
        double size = 0.0;
        for (const cd& v : Q[i]) size += std::norm(v);
        for (cd& v : Q[i]) v /= std::sqrt(size);
    }
    return Q;
}

// With |K| = 1 (unitary) and the contrasts R up to ρ, the iteration stopped at EPS0 leaves U
// within EPS/(1 − ρ) of the exact solution, relatively; with eigenvalues of K near 1 the error
// exceeds EPS0 many times, so that EPS alone would promise too much.
TEST(Gmres, AConvergedIterateLiesWithinTheErrorBound) {
    constexpr std::size_t n = 60;
    const IterationGrid grid{static_cast<int>(n / 2), 1, 1.0f, 1.0f, 1.0f};  // two components
    for (const float rho : {0.5f, 0.9f, 0.98f, 0.995f}) {
        SCOPED_TRACE(rho);
        const Matrix K = random_unitary(n, 3);
        std::vector<float> R(n);
        for (std::size_t j = 0; j < n; ++j) R[j] = rho * (j % 3 == 0 ? -1.0f : 1.0f - 0.1f * (j % 2));
        Matrix A(n, std::vector<cd>(n));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) A[i][j] = (i == j ? 1.0 : 0.0) - K[i][j] * static_cast<double>(R[j]);
        std::vector<cd> b(n);
        for (std::size_t k = 0; k < n; ++k) b[k] = {std::cos(0.3 * k), std::sin(0.7 * k)};
        const std::vector<cd> exact = solve(A, b);
        for (const float EPS0 : {1e-3f, 1e-4f}) {
            SCOPED_TRACE(EPS0);
            KrylovVector x(n);
            PassOutcome start;
            start.IT = -1;
            const PassOutcome last = iterate(grid, product(A), vector_of(b), x, start, {EPS0, 1000},
                                             {[](const PassOutcome&) {}, [](const KrylovVector&, const PassOutcome&) {}});
            ASSERT_TRUE(converged(last, EPS0));
            // |U − U_exact|/|U|, as EPS is relative to the iterate U.
            const double error = distance(x, exact) * norm(vector_of(exact)) / norm(x);
            const double bound = last.EPS * error_amplification(R);
            EXPECT_NEAR(error_amplification(R), 1.0 / (1.0 - rho), 1e-3 / (1.0 - rho));
            EXPECT_LE(error, bound);
            if (rho > 0.97f) {
                EXPECT_GT(error, 5.0 * EPS0);
            }
        }
    }
}

}  // namespace
}  // namespace sheet::engine
