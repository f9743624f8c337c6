/*
 * Builds the H0 and H1 digital Hankel filters, builds the radial and wavenumber grids they act on,
 * and applies them. HankelFilters samples the coefficient generator at kNcoeff abscissae spaced by
 * the filter step. radial_table places radii that grow by e^h from R0 and wavenumbers that fall by
 * the same factor. direct_transform and derivative_transform combine a spectrum sampled at those
 * wavenumbers with both filters to give G and DG at every radius.
 */
#include "engine/hankel/hankel_transform.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "common/errors.hpp"
#include "engine/hankel/clamped_exp.hpp"
#include "engine/hankel/hank_coef.hpp"

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Exponents are clamped at the engine limit, so very large tables cannot overflow.
double clamp_exp(double x) { return exp_clamp(x, kEngineExpLimit); }

// Index (0-based) of the wavenumber that meets filter coefficient i on radius j (both 0-based).
constexpr std::size_t wavenumber_index(std::size_t j, int i) { return kNcoeff - 1 + j - i; }

void check_spectrum_size(const RadialTable& table, std::span<const cd> values) {
    // Every wavenumber of the table needs exactly one spectral value.
    if (values.size() != table.lambda.size())
        throw std::invalid_argument("a Hankel transform needs one spectral value per wavenumber of its table");
}

std::vector<double> filter_table(HankelCoefficientGenerator& generator, const FilterDesign& design,
                                 std::span<const double> abscissae) {
    // A single generator serves all abscissae of one design, so its tables are built once per
    // design.
    std::vector<double> table(abscissae.size());
    std::transform(abscissae.begin(), abscissae.end(), table.begin(),
                   [&](double x) { return generator.hank_coef(design, x); });
    return table;
}

}  // namespace

// Spacing in natural-log units for ndec points per decade; ndec = 40 gives about 0.0576.
double filter_step(int ndec) { return std::log(10.0) / ndec; }

void check_filter_parameters(double h) {
    const double lowest = kFirstAbscissa * h;
    const double highest = (kFirstAbscissa + kNcoeff - 1) * h;
    // The abscissae must reach down to at most −27 and up to at least 17.
    if (lowest > -27.0 || highest < 17.0) throw FatalError("<<<   Wrong  hank  filter  parameters   >>>");
}

HankelFilters::HankelFilters() : h_(filter_step()) {
    check_filter_parameters(h_);
    x_.resize(kNcoeff);
    for (int i = 0; i < kNcoeff; ++i) x_[i] = (kFirstAbscissa + i) * h_;
    HankelCoefficientGenerator generator;
    FilterDesign design;  // nu = 0, mu = 0, Ndec = 40, epsH = 1e-13, flag = 1, OmegaH = 0.5
    design.Ndec = kNdec;
    h0_ = filter_table(generator, design, x_);
    // Only nu changes for the second table, which makes the generator rebuild its tables once.
    design.nu = 1.0;
    h1_ = filter_table(generator, design, x_);
}

RadialTable radial_table(double R0, int radii) {
    if (radii < 2 || radii > kMaxRadii) throw std::invalid_argument("a radial table holds 2 to 331 radii");
    const double h = filter_step();
    RadialTable table;
    table.R0 = R0;
    table.r.resize(radii);
    table.lambda.resize(wavenumbers_for(radii));
    // r_j = R0·e^(j·h).
    for (int j = 0; j < radii; ++j) table.r[j] = R0 * clamp_exp(j * h);
    // λ_k = e^((300 − k)·h)/R0, so the product of r_j and λ at wavenumber_index(j, i) is e^((301 −
    // kNcoeff + i)·h), which depends on i alone; one filter therefore serves every radius.
    for (int k = 0; k < wavenumbers_for(radii); ++k) table.lambda[k] = clamp_exp((300 - k) * h) / R0;
    return table;
}

RadialTable near_radial_table(double dx, double dy) {
    const double diagonal = std::sqrt(dx * dx + dy * dy);
    // R0 is twice the cell diagonal scaled down by e^(−129·h).
    return radial_table(2.0 * diagonal * clamp_exp(-129.0 * filter_step()));
}

int far_table_radii(int nx, int ny, double dx, double dy) {
    const double r0 = std::min(dx, dy);
    const double rmax = std::sqrt((nx * dx) * (nx * dx) + (ny * dy) * (ny * dy));
    // With kNdec = 40 and Rmax/R0 = 100, n = trunc(40·2 + 1) = 81.
    const double n = std::trunc(kNdec * std::log10(rmax / r0) + 1.0);
    // The negated test also rejects a NaN value of n.
    if (!(n < kMaxRadii)) throw FatalError("<<<   Too large   Rmax/R0   >>>");
    // Small grids get kRadii radii; larger ones get n + 1.
    return n <= kRadii ? kRadii : static_cast<int>(n) + 1;
}

RadialTable far_radial_table(int nx, int ny, double dx, double dy) {
    return radial_table(std::min(dx, dy), far_table_radii(nx, ny, dx, dy));
}

RadialFunction direct_transform(const HankelFilters& filters, const RadialTable& table, std::span<const cd> f) {
    check_spectrum_size(table, f);
    const auto h0 = filters.H0();
    const auto h1 = filters.H1();
    RadialFunction out(table.r.size());
    for (std::size_t j = 0; j < table.r.size(); ++j) {
        cd s1 = 0.0;
        cd s0 = 0.0;
        for (int i = 0; i < kNcoeff; ++i) {
            const std::size_t k = wavenumber_index(j, i);
            s1 += f[k] * h1[i];
            s0 += f[k] * table.lambda[k] * h0[i];
        }
        const double r = table.r[j];
        // The sum with H1 gives G, and the sum with λ·H0 gives the λ·J0 part of the radial
        // derivative; subtracting G/r completes DG through J1'(x) = J0(x) − J1(x)/x.
        out.G[j] = s1 / (kTwoPi * r);
        out.DG[j] = s0 / (kTwoPi * r) - out.G[j] / r;
    }
    return out;
}

RadialFunction derivative_transform(const HankelFilters& filters, const RadialTable& table,
                                    std::span<const cd> f_prime) {
    check_spectrum_size(table, f_prime);
    const auto h0 = filters.H0();
    const auto h1 = filters.H1();
    RadialFunction out(table.r.size());
    for (std::size_t j = 0; j < table.r.size(); ++j) {
        cd t0 = 0.0;
        cd t1 = 0.0;
        for (int i = 0; i < kNcoeff; ++i) {
            const std::size_t k = wavenumber_index(j, i);
            t0 += f_prime[k] * h0[i];
            // Uses J0' = −J1: the H0 sum gives G, and the negated λ·H1 sum gives the derivative
            // part.
            t1 -= f_prime[k] * table.lambda[k] * h1[i];
        }
        const double r = table.r[j];
        out.G[j] = t0 / (kTwoPi * r * r);
        out.DG[j] = t1 / (kTwoPi * r * r) - out.G[j] / r;
    }
    return out;
}

}  // namespace sheet::hankel
