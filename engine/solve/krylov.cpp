#include "engine/solve/krylov.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "common/limits.hpp"

namespace sheet::engine {

namespace {

using cd = std::complex<double>;

constexpr double kRounding = 1e-6;

void require_same_size(std::size_t a, std::size_t b) {
    if (a != b) throw std::invalid_argument("Krylov vectors of different sizes");
}

// y := y − a·v.
void subtract_multiple(KrylovVector& y, cd a, const KrylovVector& v) {
    const auto ar = static_cast<float>(a.real()), ai = static_cast<float>(a.imag());
    for (std::size_t k = 0; k < y.size(); ++k) {
        const float vr = v.re[k], vi = v.im[k];
        y.re[k] -= ar * vr - ai * vi;
        y.im[k] -= ar * vi + ai * vr;
    }
}

// y := y + a·v, the coefficient in double precision rounded once.
void add_multiple(KrylovVector& y, cd a, const KrylovVector& v) { subtract_multiple(y, -a, v); }

void scale_into(KrylovVector& to, const KrylovVector& from, double factor) {
    const auto f = static_cast<float>(factor);
    for (std::size_t k = 0; k < to.size(); ++k) {
        to.re[k] = from.re[k] * f;
        to.im[k] = from.im[k] * f;
    }
}

// The plane rotation that zeroes b against a: [c s; −conj(s) c]·(a, b) = (ρ, 0), c real.
struct Rotation {
    double c = 1.0;
    cd s = 0.0;
    void apply(cd& a, cd& b) const {
        const cd top = c * a + s * b;
        b = -std::conj(s) * a + c * b;
        a = top;
    }
};

Rotation rotation_zeroing(cd a, cd b) {
    const double t = std::hypot(std::abs(a), std::abs(b));
    if (t == 0.0) return {};
    if (std::abs(a) == 0.0) return {0.0, std::conj(b) / t};
    return {std::abs(a) / t, (a / std::abs(a)) * std::conj(b) / t};
}

// The least-squares solution y of the first k columns: the triangular system R·y = g after the
// rotations (H holds R by columns).
std::vector<cd> back_substitution(const std::vector<std::vector<cd>>& H, const std::vector<cd>& g, std::size_t k) {
    std::vector<cd> y(k);
    for (std::size_t i = k; i-- > 0;) {
        cd sum = g[i];
        for (std::size_t j = i + 1; j < k; ++j) sum -= H[j][i] * y[j];
        y[i] = H[i][i] == 0.0 ? 0.0 : sum / H[i][i];
    }
    return y;
}

// |x0 + V·y| from |x0|², d_j = ⟨x0, V_j⟩ and y, V having orthonormal columns:
// |x0|² + 2·Re Σ y_j·d_j + Σ|y_j|².
double updated_norm(double x0_squared, const std::vector<cd>& d, const std::vector<cd>& y) {
    double sum = x0_squared;
    for (std::size_t j = 0; j < y.size(); ++j) sum += 2.0 * (y[j] * d[j]).real() + std::norm(y[j]);
    return std::sqrt(std::max(sum, 0.0));
}

}  // namespace

// The sums run in four interleaved chains (element k into chain k mod 4), which the processor
// overlaps; the order of the additions is the same in every run.
cd inner_product(const KrylovVector& a, const KrylovVector& b) {
    require_same_size(a.size(), b.size());
    std::array<double, 4> re{}, im{};
    const std::size_t n = a.size();
    for (std::size_t k = 0; k < n; ++k) {
        const double ar = a.re[k], ai = a.im[k], br = b.re[k], bi = b.im[k];
        re[k % 4] += ar * br + ai * bi;
        im[k % 4] += ar * bi - ai * br;
    }
    return {(re[0] + re[1]) + (re[2] + re[3]), (im[0] + im[1]) + (im[2] + im[3])};
}

double norm(const KrylovVector& a) {
    std::array<double, 4> sum{};
    for (std::size_t k = 0; k < a.size(); ++k)
        sum[k % 4] += static_cast<double>(a.re[k]) * a.re[k] + static_cast<double>(a.im[k]) * a.im[k];
    return std::sqrt((sum[0] + sum[1]) + (sum[2] + sum[3]));
}

void residual_from_product(const KrylovVector& b, KrylovVector& r) {
    require_same_size(b.size(), r.size());
    for (std::size_t k = 0; k < r.size(); ++k) {
        r.re[k] = b.re[k] - r.re[k];
        r.im[k] = b.im[k] - r.im[k];
    }
}

int gmres_restart(std::uint64_t cells) {
    if (cells <= static_cast<std::uint64_t>(kClassicNxyMax)) return kGmresRestart;
    const std::uint64_t vectors = kKrylovBasisBudget / (kKrylovBytesPerCell * cells);
    return static_cast<int>(std::clamp<std::uint64_t>(vectors, 2, kGmresRestart + 1)) - 1;
}

Gmres::Gmres(std::size_t n, int m) : m_(m) {
    if (m < 1) throw std::invalid_argument("GMRES needs at least one Krylov vector per cycle");
    // Room for all, so that a vector added later moves none; each made when first needed.
    basis_.reserve(static_cast<std::size_t>(m) + 1);
    basis_.emplace_back(n);
}

int Gmres::cycle(const LinearOperator& A, KrylovVector& x, const KrylovVector& r, const CycleStep& step) {
    require_same_size(x.size(), basis_[0].size());
    require_same_size(r.size(), basis_[0].size());
    const double beta = norm(r);
    if (beta == 0.0) return 0;
    const auto m = static_cast<std::size_t>(m_);
    std::vector<std::vector<cd>> H(m, std::vector<cd>(m + 1));  // column j: h(0..j+1, j)
    std::vector<Rotation> rotations(m);
    std::vector<cd> g(m + 1, 0.0);
    g[0] = beta;
    scale_into(basis_[0], r, 1.0 / beta);
    const double x0_norm = norm(x);
    std::vector<cd> d{inner_product(x, basis_[0])};  // ⟨x0, V_j⟩

    std::size_t k = 0;  // columns done
    while (k < m) {
        if (basis_.size() == k + 1) basis_.emplace_back(basis_[0].size());
        KrylovVector& w = basis_[k + 1];
        A(basis_[k], w);
        const double w_norm = norm(w);
        std::vector<cd>& h = H[k];
        for (std::size_t i = 0; i <= k; ++i) {
            h[i] = inner_product(basis_[i], w);
            subtract_multiple(w, h[i], basis_[i]);
        }
        const double h_next = norm(w);
        h[k + 1] = h_next;
        for (std::size_t i = 0; i < k; ++i) rotations[i].apply(h[i], h[i + 1]);
        rotations[k] = rotation_zeroing(h[k], h[k + 1]);
        rotations[k].apply(h[k], h[k + 1]);
        rotations[k].apply(g[k], g[k + 1]);
        ++k;
        // What is left of A·V_k after the projections is rounding when it lies below a
        // millionth of A·V_k: the Krylov space holds the solution as far as single precision can.
        const bool exhausted = !(h_next > kRounding * w_norm) || h[k - 1] == 0.0;
        const CycleEstimate estimate{std::abs(g[k]), updated_norm(x0_norm * x0_norm, d, back_substitution(H, g, k))};
        if (!step(estimate) || exhausted) break;
        scale_into(w, w, 1.0 / h_next);
        d.push_back(inner_product(x, w));
    }

    const std::vector<cd> y = back_substitution(H, g, k);
    for (std::size_t j = 0; j < k; ++j) add_multiple(x, y[j], basis_[j]);
    return static_cast<int>(k);
}

}  // namespace sheet::engine
