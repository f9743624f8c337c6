// HANK_COEF: run-time generator of digital Hankel filter coefficients.
//
// The coefficient at abscissa x (natural-log units) is
//     c(x) = 2^mu · ∫ W(u) · e^(L(u)) · e^(2πi·u·t) du,   t = x − ln 2,
// the Fourier integral of the Bessel kernel e^((1+mu)s)·J_nu(e^s) band-limited by a smooth
// low-pass window W whose cut-off a is the Nyquist frequency of the sampling step h = 1/(2a).
// Three regimes evaluate it: residue series closed below the real axis (x ≤ XLO), a trapezoidal
// quadrature with its aliasing copies removed in closed form (XLO < x < XHI), and residue series
// closed above the axis (x ≥ XHI).
#pragma once
#include <array>
#include <complex>
#include <optional>
#include <vector>

namespace sheet::hankel {

// The arguments of HANK_COEF apart from the abscissa. The defaults are the design of the filter
// tables H0 (nu = 0) and H1 (nu = 1).
struct FilterDesign {
    double nu = 0.0;      // Bessel order
    double mu = 0.0;      // power parameter: the kernel is e^((1+mu)s)·J_nu(e^s)
    int Ndec = 40;        // points per decade; when nonzero a = Ndec / ln 100
    double a = 0.0;       // cut-off frequency, used only when Ndec = 0
    double b = 0.0;       // relative transition width, used only when flag ≠ 1
    double epsH = 1e-13;  // relative tolerance of every series and sum
    int flag = 1;         // window flag: 1 derives b = 1 / (2π·a·OmegaH)
    double OmegaH = 0.5;  // window width factor used when flag = 1
};

// Shape of the low-pass window W(u) = h·(1 − e^(−2π/b)) / [(1 + e^(π(u−a)/(ab)))·(1 + e^(−π(u+a)/(ab)))].
struct WindowShape {
    double h;  // sampling step 1/(2a): the passband height
    double a;  // cut-off frequency
    double b;  // relative transition width
};

// WINDOW_RE: W(u) for real u.
double window_re(const WindowShape& window, double u);
// WINDOW_IM: W(i·y) for real y, in its Poisson-kernel form.
double window_im(const WindowShape& window, double y);

enum class Regime { small_abscissa, quadrature, large_abscissa };

// The generator with its parameter cache: the derived constants and the node, window and series
// tables are built on the first call and rebuilt only when nu, mu, a or b change by more than 1e-6.
class HankelCoefficientGenerator {
public:
    // HANK_COEF: the coefficient c(x) of the filter described by `design`.
    double hank_coef(const FilterDesign& design, double x);

    // c(x) evaluated in the given regime whatever x is (to compare the regimes where they meet).
    double coefficient_in_regime(const FilterDesign& design, Regime regime, double x);

    // Regime limits XLO and XHI of the design (builds its tables if needed).
    double xlo(const FilterDesign& design);
    double xhi(const FilterDesign& design);

    // Number of table builds so far (HANK_INIT calls).
    int table_builds() const { return table_builds_; }

private:
    struct ParameterSet {
        double nu, mu, a, b;
    };
    struct Derived {
        WindowShape window;
        double xlo, xhi, du;
        int n, m_nodes;
        double a1;            // nu + mu + 1
        double two_mu;        // 2^mu
        double two_minus_nu;  // 2^(−nu)
        double gamma_nu1;     // Γ(nu + 1)
        double two_pi_a, two_pi_ab, four_pi_ab;
    };

    void use_design(const FilterDesign& design);
    void hank_init(const ParameterSet& set);
    double small_abscissa_series(double x, double eps) const;
    double large_abscissa_series(double x, double eps) const;
    double quadrature(double x, double eps) const;
    double gamma_pole_factor(double x) const;

    std::optional<ParameterSet> kept_;
    Derived d_{};
    std::vector<std::complex<double>> g_;  // node table G[1 … 40+M], stored from index 0
    std::vector<double> wt_;               // window table Wt[1 … M]
    std::array<double, 14> c_{};           // series table C[0 … 13]
    int table_builds_ = 0;
};

}  // namespace sheet::hankel
