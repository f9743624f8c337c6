/*
 * Builds, per table interval, a four-coefficient interpolant of G fitted to G and DG at both ends,
 * either in powers of u = r/r_k or as a cubic in t, and caches reciprocals so evaluation
 * multiplies instead of dividing. interval locates r by its logarithmic step from r_1; the hinted
 * overload first tests the hinted interval and its neighbours. at, integral and moment all go
 * through interval, treat G as 0 inside the first radius and carry the last interval's fit beyond
 * the last radius.
 */
#include "engine/kernel/cell_radial.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sheet::kernel::detail {
namespace {

// A/u² + B/u + C + D·u on [r_k, r_(k+1)], u = r/r_k, matching f and f' at both ends.
std::array<Complex, 4> logarithmic_coefficients(double rk, double rk1, Complex fk, Complex fk1, Complex dfk,
                                                Complex dfk1) {
    // With ρ = r_k/r_(k+1) < 1 the far end lies at u = 1/ρ. p and q are the end slopes in u
    // (r_k·f′), scaled like d by powers of a = 1/(1 − ρ). A constant f gives p = q = d = 0, hence
    // A = B = D = 0 and C = f_k.
    const double rho = rk / rk1;
    const double a = 1.0 / (1.0 - rho);
    const Complex p = rk * a * a * dfk;
    const Complex q = rk * a * a * dfk1;
    const Complex d = (fk1 - fk) * (a * a * a);
    const Complex A = (1.0 + rho) * d - p - q / rho;
    const Complex B = (1.0 + 2.0 / rho) * q + (1.0 + 2.0 * rho) * p - 2.0 * (1.0 + rho + rho * rho) * d;
    const Complex C = (1.0 + rho + 4.0 * rho * rho) * d + fk - (rho + 2.0) * rho * p - (1.0 / rho + 2.0) * q;
    const Complex D = rho * rho * p + q - 2.0 * rho * rho * d;
    return {A, B, C, D};
}

// c0 + c1·t + c2·t² + c3·t³, t = (r − r_k)/Δ, matching f and f' at both ends.
std::array<Complex, 4> hermite_coefficients(double rk, double rk1, Complex fk, Complex fk1, Complex dfk, Complex dfk1) {
    const double delta = rk1 - rk;
    const Complex jump = fk1 - fk;
    // Slopes are per unit t, so f′ is multiplied by Δ; at t = 1 the four terms sum to f_k + jump =
    // f_(k+1).
    return {fk, dfk * delta, 3.0 * jump - (2.0 * dfk + dfk1) * delta, (dfk + dfk1) * delta - 2.0 * jump};
}

// Radii this close below r_1 (relative) are rounding of r_1 itself and stay inside the table.
constexpr double first_radius_tolerance = 1e-12;

}  // namespace

RadialInterpolant::RadialInterpolant(const RadialTable& table, Form form) : table_(table), form_(form) {
    const std::size_t n = table.r.size();
    if (n < 2 || table.G.size() < n || table.DG.size() < n) {
        throw std::invalid_argument("radial table: at least two radii, with G and DG at each");
    }
    // The step comes from the first two radii only; interval expects the remaining radii to keep
    // this logarithmic spacing to within one step.
    inverse_step_ = 1.0 / std::log(table.r[1] / table.r[0]);
    coef_.resize(n - 1);
    inverse_radius_.resize(n - 1);
    inverse_width_.resize(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double rk = table.r[k];
        const double rk1 = table.r[k + 1];
        inverse_radius_[k] = 1.0 / rk;
        inverse_width_[k] = 1.0 / (rk1 - rk);
        coef_[k] = form == Form::logarithmic
                       ? logarithmic_coefficients(rk, rk1, table.G[k], table.G[k + 1], table.DG[k], table.DG[k + 1])
                       : hermite_coefficients(rk, rk1, table.G[k], table.G[k + 1], table.DG[k], table.DG[k + 1]);
    }
}

int RadialInterpolant::interval(double r) const {
    const auto& radii = table_.r;
    const int last = size() - 2;
    if (r < radii[0]) {
        return r >= radii[0] * (1.0 - first_radius_tolerance) ? 0 : -1;
    }
    // Truncation toward zero, then one step either way to absorb the rounding of the logarithm.
    const double steps = std::log(r / radii[0]) * inverse_step_;
    // Example with radii 1, 2, 4, 8: r = 3 gives steps ≈ 1.58 and k = 1, and neither check moves k
    // since 2 ≤ 3 ≤ 4. r = 20 gives steps ≥ last = 2 and stays in the last interval.
    int k = steps >= last ? last : static_cast<int>(steps);
    if (k < last && radii[k + 1] < r) {
        ++k;
    }
    if (k > 0 && r < radii[k]) {
        --k;
    }
    return k;
}

int RadialInterpolant::interval(double r, int& hint) const {
    const auto& radii = table_.r;
    const int last = size() - 2;
    // With hint = −1 only interval 0 is tried. A radius below r_1 fails every test here and falls
    // through to the full search, which applies the tolerance and returns −1.
    for (int k = std::max(hint - 1, 0); k <= std::min(hint + 1, last); ++k) {
        if (radii[k] <= r && (r <= radii[k + 1] || k == last)) {
            return hint = k;
        }
    }
    return hint = interval(r);
}

RadialValue RadialInterpolant::at(double r, int& hint) const {
    const int k = interval(r, hint);
    if (k < 0) {
        return {0.0, 0.0};
    }
    const auto& c = coef_[k];
    if (form_ == Form::logarithmic) {
        const double u = r * inverse_radius_[k];
        const double v = 1.0 / u;
        // The slope is the u-derivative D − (2A/u + B)/u² times du/dr = 1/r_k.
        return {((c[0] * v + c[1]) * v + c[2]) + c[3] * u,
                (c[3] - (2.0 * c[0] * v + c[1]) * (v * v)) * inverse_radius_[k]};
    }
    const double t = (r - table_.r[k]) * inverse_width_[k];
    return {((c[3] * t + c[2]) * t + c[1]) * t + c[0], ((3.0 * c[3] * t + 2.0 * c[2]) * t + c[1]) * inverse_width_[k]};
}

Complex RadialInterpolant::piece_integral(int k, double lo, double hi) const {
    const auto& c = coef_[k];
    const double rk = table_.r[k];
    if (form_ == Form::logarithmic) {
        // Term by term in r: A·r_k²/r², B·r_k/r, C and D·r/r_k each integrate in closed form to
        // the four products here.
        return c[0] * (rk * (rk / lo - rk / hi)) + c[1] * (rk * std::log(hi / lo)) + c[2] * (hi - lo) +
               c[3] * ((hi - lo) * (hi + lo) / (2.0 * rk));
    }
    const double delta = table_.r[k + 1] - rk;
    const double t0 = (lo - rk) / delta;
    const double t1 = (hi - rk) / delta;
    // m1, m2 and m3 are the means of t, t² and t³ over [t0, t1], written without dividing by t1 −
    // t0, so lo = hi gives 0.
    const double m1 = (t0 + t1) / 2.0;
    const double m2 = (t0 * t0 + t0 * t1 + t1 * t1) / 3.0;
    const double m3 = (t0 + t1) * (t0 * t0 + t1 * t1) / 4.0;
    return (hi - lo) * (c[0] + c[1] * m1 + c[2] * m2 + c[3] * m3);
}

Complex RadialInterpolant::piece_moment(int m, int k, double lo, double hi) const {
    // r^m·(c0 + c1·t + c2·t² + c3·t³) with r = r_k + Δ·t, integrated term by term in t.
    const auto& c = coef_[k];
    const double rk = table_.r[k];
    const double delta = table_.r[k + 1] - rk;
    const double t0 = (lo - rk) / delta;
    const double t1 = (hi - rk) / delta;
    // Example: m = 2 expands r² = (r_k + Δt)² into r_k², 2r_k·Δ and Δ². The inner loop reads
    // entries only up to m.
    std::array<double, 3> rpow{1.0, 0.0, 0.0};  // coefficients of r^m as a polynomial in t
    if (m == 1) {
        rpow = {rk, delta, 0.0};
    } else if (m == 2) {
        rpow = {rk * rk, 2.0 * rk * delta, delta * delta};
    }
    Complex sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j <= m; ++j) {
            const int e = i + j + 1;
            sum += c[i] * (rpow[j] * (std::pow(t1, e) - std::pow(t0, e)) / e);
        }
    }
    return sum * delta;
}

Complex RadialInterpolant::integral(double ra, double rb) const {
    if (ra > rb) {
        return -integral(rb, ra);
    }
    const double r1 = table_.r[0];
    if (rb <= r1) {
        return 0.0;
    }
    // Interior intervals count whole. Only the first and last pieces are cut at ra and rb, and a
    // single piece covers both when they share an interval.
    ra = std::max(ra, r1);
    const int ka = interval(ra);
    const int kb = interval(rb);
    Complex sum = 0.0;
    for (int k = ka; k <= kb; ++k) {
        const double lo = k == ka ? ra : table_.r[k];
        const double hi = k == kb ? rb : table_.r[k + 1];
        sum += piece_integral(k, lo, hi);
    }
    return sum;
}

Complex RadialInterpolant::moment(int m, double ra, double rb) const {
    // piece_moment reads coef_ as cubic coefficients in t, so the logarithmic form is refused
    // here.
    if (form_ != Form::linear || m < 0 || m > 2) {
        throw std::invalid_argument("radial moments: linear form, m = 0, 1, 2");
    }
    if (ra > rb) {
        return -moment(m, rb, ra);
    }
    const double r1 = table_.r[0];
    if (rb <= r1) {
        return 0.0;
    }
    ra = std::max(ra, r1);
    const int ka = interval(ra);
    const int kb = interval(rb);
    Complex sum = 0.0;
    for (int k = ka; k <= kb; ++k) {
        const double lo = k == ka ? ra : table_.r[k];
        const double hi = k == kb ? rb : table_.r[k + 1];
        sum += piece_moment(m, k, lo, hi);
    }
    return sum;
}

}  // namespace sheet::kernel::detail
