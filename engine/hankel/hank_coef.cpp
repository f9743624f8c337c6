#include "engine/hankel/hank_coef.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/hankel/clamped_exp.hpp"
#include "engine/hankel/gamma_functions.hpp"

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kLimit = kGeneratorExpLimit;

constexpr int kLowerPoles = 15;   // window poles below the real axis: G[1 … 15]
constexpr int kUpperPoles = 25;   // window poles above the real axis: G[16 … 40]
constexpr int kSeriesTerms = 14;  // series table C[0 … 13]
constexpr double kParameterTolerance = 1e-6;

// Adds a term to a running sum and tells whether the sum has converged: the term is at most
// eps times the running sum. A running sum of exactly zero never counts as converged, so a
// cancellation to zero cannot end a sum early (the table length still bounds it).
template <class T>
bool add_and_converged(T& sum, T term, double eps) {
    sum += term;
    return std::abs(sum) != 0.0 && std::abs(term) <= eps * std::abs(sum);
}

double clamp_exp(double x) { return exp_clamp(x, kLimit); }
cd clamp_cexp(cd z) { return cexp_clamp(z, kLimit); }

bool differs(double kept, double now) { return std::abs(kept - now) > kParameterTolerance; }

}  // namespace

double window_re(const WindowShape& w, double u) {
    const double ab = w.a * w.b;
    const double numerator = w.h * (1.0 - exp_clamp(-2.0 * kPi / w.b, kLimit));
    return numerator /
           ((1.0 + exp_clamp(kPi * (u - w.a) / ab, kLimit)) * (1.0 + exp_clamp(-kPi * (u + w.a) / ab, kLimit)));
}

double window_im(const WindowShape& w, double y) {
    const double rho = -std::exp(-kPi / w.b);
    const int terms = std::max(1, static_cast<int>(11.727 * w.b));
    const double theta = kPi * y / (w.a * w.b);
    const cd step(std::cos(theta), std::sin(theta));
    cd phasor = 1.0;
    double rho_power = 1.0;
    double sum = 0.0;
    for (int j = 1; j <= terms; ++j) {
        phasor *= step;
        rho_power *= rho;
        sum += rho_power * 0.5 * (phasor + 1.0 / phasor).real();
    }
    return w.h * (1.0 + 2.0 * sum);
}

void HankelCoefficientGenerator::use_design(const FilterDesign& design) {
    ParameterSet set{design.nu, design.mu, design.a, design.b};
    if (design.Ndec != 0) set.a = design.Ndec / std::log(100.0);
    if (design.flag == 1) set.b = 1.0 / (2.0 * kPi * set.a * design.OmegaH);
    const bool same = kept_ && !differs(kept_->nu, set.nu) && !differs(kept_->mu, set.mu) &&
                      !differs(kept_->a, set.a) && !differs(kept_->b, set.b);
    if (!same) hank_init(set);
}

// HANK_INIT: derived constants and the node, window and series tables of a parameter set.
void HankelCoefficientGenerator::hank_init(const ParameterSet& set) {
    kept_ = set;
    ++table_builds_;
    const double a = set.a;
    const double b = set.b;
    Derived& d = d_;
    d.window = WindowShape{0.5 / a, a, b};
    const double h = d.window.h;
    d.xlo = std::log(2.0) - h;
    d.xhi = 0.1 * a + 4.0 + h;
    d.n = static_cast<int>(d.xhi / h) - static_cast<int>(d.xlo / h);
    d.du = 1.0 / (d.n * h);
    d.m_nodes = static_cast<int>((1.0 + 36.85 * b / kPi) * a / d.du) + 1;
    d.a1 = set.nu + set.mu + 1.0;
    d.two_mu = std::pow(2.0, set.mu);
    d.two_minus_nu = std::pow(2.0, -set.nu);
    d.gamma_nu1 = gamma_r(set.nu + 1.0);
    d.two_pi_a = 2.0 * kPi * a;
    d.two_pi_ab = 2.0 * kPi * a * b;
    d.four_pi_ab = 4.0 * kPi * a * b;

    // Node table: the window poles below and above the real axis, then the quadrature nodes.
    const double two_ab = 2.0 * a * b;
    g_.assign(kLowerPoles + kUpperPoles + d.m_nodes, cd{});
    for (int k = 1; k <= kLowerPoles; ++k) g_[k - 1] = lgam_ratio(cd(a, -two_ab * (k - 0.5)), set.nu, set.mu);
    for (int k = 1; k <= kUpperPoles; ++k)
        g_[kLowerPoles + k - 1] = lgam_ratio(cd(a, two_ab * (k - 0.5)), set.nu, set.mu);
    const int zero_node = kLowerPoles + kUpperPoles;  // G[41]
    // When nu − mu + 1 vanishes the transform vanishes at zero frequency.
    g_[zero_node] = (set.nu - set.mu + 1.0 < 1e-14) ? cd(-1e70, 0.0) : lgam_ratio(0.0, set.nu, set.mu);
    for (int k = 2; k <= d.m_nodes; ++k) g_[zero_node + k - 1] = lgam_ratio((k - 1) * d.du, set.nu, set.mu);

    wt_.resize(d.m_nodes);
    for (int k = 1; k <= d.m_nodes; ++k) wt_[k - 1] = window_re(d.window, (k - 1) * d.du);

    // Series table: power-series factors of J_nu weighted by the window at imaginary frequency.
    const double y0 = d.a1 / (2.0 * kPi);
    double f = 1.0;
    for (int k = 0; k < kSeriesTerms; ++k) {
        if (k > 0) f = -f / ((k + set.nu) * k);
        c_[k] = f * window_im(d.window, y0 + k / kPi);
    }
}

// e^(x·A1) · 2^(−nu) / Γ(nu + 1): the factor of the Gamma-pole residues.
double HankelCoefficientGenerator::gamma_pole_factor(double x) const {
    return std::exp(x * d_.a1) * d_.two_minus_nu / d_.gamma_nu1;
}

// x ≤ XLO: the Gamma poles and the window poles below the real axis.
double HankelCoefficientGenerator::small_abscissa_series(double x, double eps) const {
    const double t = x - std::log(2.0);
    const double q = std::exp(2.0 * t);
    double s = 0.0;
    double q_power = 1.0;
    for (int k = 0; k < kSeriesTerms; ++k) {
        if (add_and_converged(s, c_[k] * q_power, eps)) break;
        q_power *= q;
    }
    const double p = gamma_pole_factor(x) * s;
    cd lw = 0.0;
    for (int j = 1; j <= kLowerPoles; ++j) {
        if (add_and_converged(lw, clamp_cexp(g_[j - 1] + (j - 1) * d_.four_pi_ab * t), eps)) break;
    }
    const double b = d_.window.b;
    return p - 2.0 * b * d_.two_mu * clamp_exp(d_.two_pi_ab * t) * (clamp_cexp(cd(0.0, d_.two_pi_a * t)) * lw).imag();
}

// x ≥ XHI: the window poles above the real axis.
double HankelCoefficientGenerator::large_abscissa_series(double x, double eps) const {
    const double t = x - std::log(2.0);
    cd uw = 0.0;
    for (int j = kLowerPoles + 1; j <= kLowerPoles + kUpperPoles; ++j) {
        const double shift = (j - kLowerPoles - 1) * d_.four_pi_ab * t;
        if (add_and_converged(uw, clamp_cexp(g_[j - 1] - shift), eps)) break;
    }
    const double b = d_.window.b;
    return 2.0 * b * d_.two_mu * clamp_exp(-d_.two_pi_ab * t) * (clamp_cexp(cd(0.0, d_.two_pi_a * t)) * uw).imag();
}

// XLO < x < XHI: trapezoidal rule on the frequency axis minus its aliasing copies c(t ± m/du).
double HankelCoefficientGenerator::quadrature(double x, double eps) const {
    const Derived& d = d_;
    const double t = x - std::log(2.0);
    const double du = d.du;
    const double b = d.window.b;
    const int zero_node = kLowerPoles + kUpperPoles;

    // Trapezoidal sum Q.
    const int always = static_cast<int>(d.window.a / du) + 2;
    cd nodes = 0.0;
    for (int k = 2; k <= d.m_nodes; ++k) {
        const cd term = wt_[k - 1] * clamp_cexp(g_[zero_node + k - 1] + cd(0.0, (k - 1) * 2.0 * kPi * t * du));
        if (add_and_converged(nodes, term, eps) && k > always) break;
    }
    const double q = d.two_mu * du * (wt_[0] * clamp_cexp(g_[zero_node]).real() + 2.0 * nodes.real());

    // B: Gamma-pole copies t − m/du, m ≥ 1, summed as geometric series in m.
    double gamma_copies = 0.0;
    for (int k = 0; k < kSeriesTerms; ++k) {
        const double one_minus_r = -std::expm1(-(d.a1 + 2.0 * k) / du);
        const double term = c_[k] * std::exp(2.0 * k * (t - 1.0 / du)) / one_minus_r;
        if (add_and_converged(gamma_copies, term, eps)) break;
    }
    const double big_b = gamma_pole_factor(x) * std::exp(-d.a1 / du) * gamma_copies;

    const cd phase = clamp_cexp(cd(0.0, d.two_pi_a * t));

    // C1: copies t − m/du of the window poles below the axis.
    const cd e1 = clamp_cexp(cd(-d.two_pi_ab / du, -d.two_pi_a / du));
    cd t1 = 0.0;
    for (int j = 1; j <= kLowerPoles; ++j) {
        const cd f = 1.0 / (1.0 - e1 * std::exp(-d.four_pi_ab * (j - 1) / du));
        const cd term = f * clamp_cexp(g_[j - 1] + (j - 1) * d.four_pi_ab * (t - 1.0 / du));
        if (add_and_converged(t1, term, eps)) break;
    }
    const double c1 = -2.0 * b * d.two_mu * clamp_exp(d.two_pi_ab * t) * (t1 * e1 * phase).imag();

    // C2: copies t + m/du of the window poles above the axis.
    const cd e2 = clamp_cexp(cd(-d.two_pi_ab / du, d.two_pi_a / du));
    cd t2 = 0.0;
    for (int j = kLowerPoles + 1; j <= kLowerPoles + kUpperPoles; ++j) {
        const int order = j - kLowerPoles - 1;
        const cd f = 1.0 / (1.0 - e2 * std::exp(-d.four_pi_ab * order / du));
        const cd term = f * clamp_cexp(g_[j - 1] - order * d.four_pi_ab * (t + 1.0 / du));
        if (add_and_converged(t2, term, eps)) break;
    }
    const double c2 = 2.0 * b * d.two_mu * clamp_exp(-d.two_pi_ab * t) * (t2 * e2 * phase).imag();

    return q - big_b - c1 - c2;
}

double HankelCoefficientGenerator::hank_coef(const FilterDesign& design, double x) {
    use_design(design);
    if (x <= d_.xlo) return small_abscissa_series(x, design.epsH);
    if (x >= d_.xhi) return large_abscissa_series(x, design.epsH);
    return quadrature(x, design.epsH);
}

double HankelCoefficientGenerator::coefficient_in_regime(const FilterDesign& design, Regime regime, double x) {
    use_design(design);
    switch (regime) {
        case Regime::small_abscissa:
            return small_abscissa_series(x, design.epsH);
        case Regime::large_abscissa:
            return large_abscissa_series(x, design.epsH);
        case Regime::quadrature:
            break;
    }
    return quadrature(x, design.epsH);
}

double HankelCoefficientGenerator::xlo(const FilterDesign& design) {
    use_design(design);
    return d_.xlo;
}

double HankelCoefficientGenerator::xhi(const FilterDesign& design) {
    use_design(design);
    return d_.xhi;
}

}  // namespace sheet::hankel
