// Digital-filter Hankel transforms on logarithmic radial tables.
//
// The filter tables H0 and H1 hold 801 coefficients for the abscissae x_i = (i − 501)·h,
// h = ln 10 / 40. A radial table holds n radii r_j = R0·e^((j−1)·h) (n = 131 unless a far table
// needs more) and the n + 800 wavenumbers λ_k = e^((301−k)·h) / R0 that they need, so that
// λ_(801+j−i)·r_j = e^(x_i): the spectral function is evaluated once per wavenumber and serves
// every radius. Lengthening a table adds radii and wavenumbers at its end and leaves the values at
// the first radii as they were.
//
// Direct transform of F(λ):      G(r) = (1/2π)·∫ F(λ)·J1(λr) dλ,             DG = dG/dr.
// Derivative transform of F'(λ): G(r) = (1/(2πr))·∫ F'(λ)·J0(λr) dλ
//                                     = (1/2π)·∫ F·J1(λr) dλ − F(0)/(2πr),   DG = dG/dr.
#pragma once
#include <complex>
#include <span>
#include <vector>

namespace sheet::hankel {

inline constexpr int kNdec = 40;             // filter points per decade
inline constexpr int kNcoeff = 801;          // coefficients per filter table
inline constexpr int kRadii = 131;           // radii of a near table, and of a far table at least
inline constexpr int kWavenumbers = 931;     // kNcoeff + kRadii − 1
inline constexpr int kMaxRadii = 331;        // radii of the longest far table: Rmax/R0 up to 10^8.25
inline constexpr int kFirstAbscissa = -500;  // x_1 = −500·h; x_801 = 300·h

// The filter step h = ln 10 / Ndec.
double filter_step(int ndec = kNdec);

// Stops with "<<<   Wrong  hank  filter  parameters   >>>" when the abscissae −500·h … 300·h do
// not reach below −27 and above 17.
void check_filter_parameters(double h);

// The filter tables H0 (order 0) and H1 (order 1) with their abscissae. Built once per run by
// the kernel step (or by whichever step first needs them) and immutable afterwards.
class HankelFilters {
public:
    // Filter set-up: checks the abscissa range, then computes all of H0, then all of H1.
    HankelFilters();

    double step() const { return h_; }
    std::span<const double> H0() const { return h0_; }
    std::span<const double> H1() const { return h1_; }
    std::span<const double> abscissae() const { return x_; }

private:
    double h_;
    std::vector<double> h0_, h1_, x_;
};

// A logarithmic radial table and its wavenumber grid (0-based: r[j−1] = r_j, lambda[k−1] = λ_k);
// lambda holds kNcoeff − 1 more values than r.
struct RadialTable {
    double R0 = 0.0;
    std::vector<double> r;
    std::vector<double> lambda;
};

// Table set-up for a base radius R0 with `radii` radii (2 … kMaxRadii).
RadialTable radial_table(double R0, int radii = kRadii);

// The wavenumbers a table of `radii` radii needs: radii + kNcoeff − 1.
constexpr int wavenumbers_for(int radii) { return radii + kNcoeff - 1; }

// The near table of the kernel step: R0 = 2R·e^(−129h) with R = √(DX² + DY²), so that
// r_130 = 2R.
RadialTable near_radial_table(double dx, double dy);

// The number of far-table radii for a grid of diagonal Rmax = √((NX·DX)² + (NY·DY)²) and base
// radius R0 = min(DX, DY): with n = trunc(40·log10(Rmax/R0) + 1), 131 while n ≤ 131 (every grid of
// up to 65,536 cells with cells of moderate shape), otherwise n + 1, whose last radius lies beyond
// Rmax. More than kMaxRadii stops with "<<<   Too large   Rmax/R0   >>>".
int far_table_radii(int nx, int ny, double dx, double dy);

// The far table of the kernel step: R0 = min(DX, DY) and far_table_radii radii.
RadialTable far_radial_table(int nx, int ny, double dx, double dy);

// A radial basic function on a table: G_j and DG_j = dG/dr at its radii.
struct RadialFunction {
    RadialFunction() = default;
    explicit RadialFunction(std::size_t radii) : G(radii), DG(radii) {}
    std::vector<std::complex<double>> G;
    std::vector<std::complex<double>> DG;
};

// Direct transform of F_k = F(λ_k), one value per wavenumber of the table.
RadialFunction direct_transform(const HankelFilters& filters, const RadialTable& table,
                                std::span<const std::complex<double>> f);

// Derivative transform of F'_k = dF/dλ at λ_k, one value per wavenumber of the table.
RadialFunction derivative_transform(const HankelFilters& filters, const RadialTable& table,
                                    std::span<const std::complex<double>> f_prime);

}  // namespace sheet::hankel
