/*
 * Gives the radial moments M_0 … M_2 of G from r = 0. origin_moments fits a small-radius series to
 * G and r·DG at the first K table radii, integrates the series in closed form up to split, and
 * adds the table interpolant's moment for any stretch beyond split. The fit is a 2K × 2K real
 * system with a complex right-hand side, solved by solve_with_partial_pivoting; log_power_integral
 * gives the ρ^n·ln ρ integrals of the C2 and b terms.
 */
#include "engine/kernel/cell_moments.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace sheet::kernel::detail {
namespace {

constexpr double pivot_threshold = 1e-70;

// ∫₀^P ρ^n·ln ρ dρ.
double log_power_integral(int n, double P) {
    const double e = n + 1.0;
    // Finite for n > −1 and P > 0. At P = 1 the log term drops, leaving −1/(n+1)², e.g. −1/4 for n
    // = 1; every call gets this form when split = L.
    return std::pow(P, e) * (std::log(P) / e - 1.0 / (e * e));
}

}  // namespace

std::vector<Complex> solve_with_partial_pivoting(std::vector<double> A, std::vector<Complex> b) {
    const std::size_t n = b.size();
    if (A.size() != n * n) {
        throw std::invalid_argument("linear system: matrix and right-hand side disagree in size");
    }
    auto a = [&A, n](std::size_t i, std::size_t j) -> double& { return A[i * n + j]; };
    std::vector<std::size_t> pivot_row(n, n);  // n: column without a pivot
    std::size_t row = 0;
    for (std::size_t k = 0; k < n && row < n; ++k) {
        std::size_t best = row;
        for (std::size_t i = row + 1; i < n; ++i) {
            if (std::abs(a(i, k)) > std::abs(a(best, k))) {
                best = i;
            }
        }
        // A skipped column keeps row where it is, so the next column is pivoted into that same
        // row. The loop ends once every row has a pivot.
        if (std::abs(a(best, k)) < pivot_threshold) {
            continue;
        }
        if (best != row) {
            for (std::size_t j = 0; j < n; ++j) {
                std::swap(a(best, j), a(row, j));
            }
            std::swap(b[best], b[row]);
        }
        for (std::size_t i = row + 1; i < n; ++i) {
            const double factor = a(i, k) / a(row, k);
            if (factor == 0.0) {
                continue;
            }
            // Columns left of k are already eliminated or were skipped, and back substitution
            // never reads left of a pivot, so starting at k loses nothing.
            for (std::size_t j = k; j < n; ++j) {
                a(i, j) -= factor * a(row, j);
            }
            b[i] -= factor * b[row];
        }
        pivot_row[k] = row++;
    }
    std::vector<Complex> x(n, 0.0);
    // Runs from the last column back, so each x[j] with j > k is final when read; columns without
    // a pivot keep x = 0.
    for (std::size_t k = n; k-- > 0;) {
        const std::size_t i = pivot_row[k];
        if (i == n) {
            continue;
        }
        Complex sum = b[i];
        for (std::size_t j = k + 1; j < n; ++j) {
            sum -= a(i, j) * x[j];
        }
        x[k] = sum / a(i, k);
    }
    return x;
}

OriginMoments origin_moments(const RadialInterpolant& linear, Complex C1, Complex C2, double L) {
    const RadialTable& table = linear.table();
    const int n_radii = linear.size();
    const int four = std::min(4, n_radii);
    const bool beyond_fit = L >= table.r[four - 1];
    // Example with more than four radii: L between r_1 and r_2 (0-based) gives interval 1, K = 3
    // and split = L, so the fit reaches r_2, the first radius past L. L below r_0 gives K = 1.
    const int K = beyond_fit ? four : std::min(linear.interval(L) + 2, n_radii);
    const double split = beyond_fit ? table.r[K - 1] : L;

    // Unknowns a_1 … a_K, then b_2 … b_(K+1); rows: G at r_1 … r_K, then r·DG there.
    const int unknowns = 2 * K;
    std::vector<double> A(static_cast<std::size_t>(unknowns) * unknowns, 0.0);
    std::vector<Complex> rhs(unknowns);
    for (int j = 0; j < K; ++j) {
        const double r = table.r[j];
        const double rho = r / L;
        const double log_rho = std::log(rho);
        double* value_row = &A[static_cast<std::size_t>(j) * unknowns];
        double* slope_row = &A[static_cast<std::size_t>(j + K) * unknowns];
        for (int i = 1; i <= K; ++i) {
            const double power = std::pow(rho, i);
            value_row[i - 1] = power;
            slope_row[i - 1] = i * power;
            const double power_b = std::pow(rho, i + 1);
            value_row[K + i - 1] = power_b * log_rho;
            slope_row[K + i - 1] = power_b * ((i + 1) * log_rho + 1.0);
        }
        rhs[j] = table.G[j] - C1 - C2 * (r * log_rho);
        // r·d/dr of C2·r·ln ρ is C2·r·(ln ρ + 1), just as the slope rows apply r·d/dr to each
        // basis term.
        rhs[j + K] = r * table.DG[j] - C2 * (r * (log_rho + 1.0));
    }
    const std::vector<Complex> coef = solve_with_partial_pivoting(std::move(A), std::move(rhs));

    OriginMoments result;
    const double P = split / L;
    for (int m = 0; m <= 2; ++m) {
        const double scale = std::pow(L, m + 1);
        Complex sum = C1 * (std::pow(split, m + 1) / (m + 1)) + C2 * (L * scale * log_power_integral(m + 1, P));
        for (int i = 1; i <= K; ++i) {
            sum += coef[i - 1] * (scale * std::pow(P, m + i + 1) / (m + i + 1));
            sum += coef[K + i - 1] * (scale * log_power_integral(m + i + 1, P));
        }
        // L exceeds split only in the beyond_fit case, where the stretch from r_K to L comes from
        // the table.
        if (L > split) {
            sum += linear.moment(m, split, L);
        }
        result.M[m] = sum;
    }
    return result;
}

}  // namespace sheet::kernel::detail
