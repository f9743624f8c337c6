// Independent reference for the fields of a horizontal electric dipole in a uniform sheet over a
// layered earth, by direct numerical Hankel integration (adaptive Gauss–Kronrod panels between
// the half-periods of the Bessel functions, the tail summed with Wynn's epsilon algorithm), and
// the cell averages that the engine's grid values stand for.
//
// Physics (frame and signs of the suite's conventions: z down, e^(−iωt), the sheet at z = 0, the
// receiver level zr ≤ 0 above it). A sheet current J(k) (fields written as ∫ f(k)·e^(ik·x) dk)
// in a sheet of conductance S0 that rests on a non-conducting gap of thickness d over the section
// splits into its toroidal part (k⊥ direction, TE) and its poloidal part (k direction, TM):
//   TE: E_T = iωμ0·J_T/D, D = λ + Y_s + K0, K0 = −iωμ0·S0, Y_s the TE admittance under the sheet:
//       the section's Y_TE carried up through the air gap, Y_s = λ·(Y + λ·t)/(λ + Y·t), t = tanh(λd);
//   TM: E_P = −J_P/(S0 + Y_m), Y_m the TM admittance under the sheet, 1/Y_m = 1/Y_TM − iωμ0·d (the
//       gap leaks the sheet's current vertically, as the engine models it);
//   at zr: horizontal H = −k·(k⊥·J)·e^(λ·zr)/(λ·D), Hz = i·(k⊥·J)·e^(λ·zr)/D.
// A point dipole of moment p (A·m) has J(k) = p/(4π²). With Q_a'(r) = G_a(r) = (1/2π)·∫ a·J1(λr) dλ
// the transform of k_i·k_j/λ²·a is ∂i∂j Q_a, which gives for a dipole along x̂ (per unit moment)
//   Ex = ∂xx Q_P + ∂yy Q_T,  Ey = ∂xy Q_P − ∂xy Q_T,  Hx = ∂xy Q_H,  Hy = ∂yy Q_H,  Hz = (y/r)·h_z,
// and along ŷ
//   Ex = ∂xy Q_P − ∂xy Q_T,  Ey = ∂yy Q_P + ∂xx Q_T,  Hx = −∂xx Q_H, Hy = −∂xy Q_H, Hz = −(x/r)·h_z,
// with a_T = iωμ0/D, a_P = −1/(S0 + Y_m) = −1/S0 + b_P (the −1/S0 part in closed form, G = −1/(2πS0·r)),
// a_H = e^(λzr)·λ/D and h_z = (1/2π)·∫ e^(λzr)·λ²/D·J1(λr) dλ; ∂xx Q = (x²/r²)·DG + (y²/r²)·G/r,
// ∂xy Q = (xy/r²)·(DG − G/r), DG = dG/dr = (1/2π)·∫ a·λ·J0(λr) dλ − G/r.
#pragma once
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "adaptive_quadrature.hpp"
#include "chebyshev_series.hpp"
#include "layered_reference.hpp"

namespace sheet::kernel::testing {

struct SheetOverEarth {
    Section section;
    double omega_mu0;
    double s0;
    double gap;  // d
    double zr;   // receiver level of the magnetic field (≤ 0)
};

// The seven Hankel integrals of one radius, each already divided by 2π.
using RadialIntegrals = std::array<cd, 7>;
enum Integral { T1, T0, P1, P0, H1, H0, Z1 };  // a_T·J1, a_T·λ·J0, b_P·J1, b_P·λ·J0, a_H·J1, a_H·λ·J0, λ²e/D·J1

struct Spectra {
    cd a_T, b_P, a_H, z;
};

inline Spectra spectra(const SheetOverEarth& m, double lambda) {
    const Admittances y = section_admittances(m.section, lambda, m.omega_mu0);
    const cd i_omega_mu0(0.0, m.omega_mu0);
    const double t = std::tanh(lambda * m.gap);
    const cd y_s = m.gap == 0.0 ? y.te : lambda * (y.te + lambda * t) / (lambda + y.te * t);
    const cd y_m = 1.0 / (1.0 / y.tm - i_omega_mu0 * m.gap);
    const cd D = lambda + y_s - i_omega_mu0 * m.s0;
    const double e = std::exp(lambda * m.zr);
    return {i_omega_mu0 / D, 1.0 / m.s0 - 1.0 / (m.s0 + y_m), e * lambda / D, e * lambda * lambda / D};
}

inline RadialIntegrals integrand(const SheetOverEarth& m, double r, double lambda) {
    const Spectra s = spectra(m, lambda);
    const double j0 = std::cyl_bessel_j(0.0, lambda * r), j1 = std::cyl_bessel_j(1.0, lambda * r);
    constexpr double c = 1.0 / (2.0 * std::numbers::pi);
    return {c * s.a_T * j1, c * s.a_T * lambda * j0, c * s.b_P * j1, c * s.b_P * lambda * j0,
            c * s.a_H * j1, c * s.a_H * lambda * j0, c * s.z * j1};
}

// Wynn's epsilon algorithm on one sequence of partial sums: the last entry of the highest even
// column that could be formed.
inline cd wynn_epsilon(const std::vector<cd>& sums) {
    std::vector<cd> previous(sums.size() + 1, 0.0), current(sums.begin(), sums.end());
    cd best = sums.back();
    for (std::size_t column = 1; current.size() > 1; ++column) {
        std::vector<cd> next(current.size() - 1);
        for (std::size_t i = 0; i + 1 < current.size(); ++i) {
            const cd diff = current[i + 1] - current[i];
            if (std::abs(diff) == 0.0) return column % 2 == 1 ? current[i + 1] : best;
            next[i] = previous[i + 1] + 1.0 / diff;
        }
        previous = std::move(current);
        current = std::move(next);
        if (column % 2 == 0) best = current.back();
    }
    return best;
}

// The seven integrals at radius r: ∫ over [0, ∞) cut at the half-periods kπ/r; the first
// `lead` panels are integrated as they stand, then `terms` more panels give the partial sums
// that the epsilon algorithm extrapolates.
inline RadialIntegrals radial_integrals(const SheetOverEarth& m, double r, int lead = 4, int terms = 24) {
    const auto f = [&](double lambda) { return integrand(m, r, lambda); };
    const double period = std::numbers::pi / r;
    RadialIntegrals sum{};
    for (int k = 0; k < lead; ++k)
        sum = sum + adaptive_integral<RadialIntegrals>(f, k * period, (k + 1) * period, 1e-11, 0.0);
    std::array<std::vector<cd>, 7> partial;
    for (int k = lead; k < lead + terms; ++k) {
        sum = sum + adaptive_integral<RadialIntegrals>(f, k * period, (k + 1) * period, 1e-11, 0.0);
        for (std::size_t i = 0; i < sum.size(); ++i) partial[i].push_back(sum[i]);
    }
    RadialIntegrals out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = wynn_epsilon(partial[i]);
    return out;
}

// Chebyshev interpolation of the seven integrals in ln r over [r_min, r_max].
class RadialReference {
public:
    RadialReference(const SheetOverEarth& m, double r_min, double r_max, int nodes = 24)
        : u0_(std::log(r_min)), u1_(std::log(r_max)), series_(values(m, nodes)) {}

    RadialIntegrals operator()(double r) const { return series_((2.0 * std::log(r) - u0_ - u1_) / (u1_ - u0_)); }

private:
    double u_of(double x) const { return 0.5 * (u0_ + u1_) + 0.5 * (u1_ - u0_) * x; }
    std::vector<RadialIntegrals> values(const SheetOverEarth& m, int nodes) const {
        std::vector<RadialIntegrals> v(nodes);
        for (int k = 0; k < nodes; ++k)
            v[k] = radial_integrals(m, std::exp(u_of(ChebyshevSeries<RadialIntegrals>::node(k, nodes))));
        return v;
    }
    double u0_, u1_;
    ChebyshevSeries<RadialIntegrals> series_;
};

// The seven integrals on [0, r_max] by Chebyshev interpolation in r, for a receiver level above
// the sheet (zr < 0), where e^(λ·zr) makes every integrand decay and every field smooth down to
// r = 0: the integrals run over λ ≤ 60/|zr| in panels no wider than a half-period.
class NearRadialReference {
public:
    NearRadialReference(const SheetOverEarth& m, double r_max, int nodes = 48)
        : r_max_(r_max), series_(values(m, r_max, nodes)) {}

    RadialIntegrals operator()(double r) const { return series_(2.0 * r / r_max_ - 1.0); }

private:
    static std::vector<RadialIntegrals> values(const SheetOverEarth& m, double r_max, int nodes) {
        const double lambda_max = 60.0 / std::abs(m.zr);
        std::vector<RadialIntegrals> v(nodes);
        for (int k = 0; k < nodes; ++k) {
            const double r = 0.5 * r_max * (1.0 + ChebyshevSeries<RadialIntegrals>::node(k, nodes));
            const int panels = std::max(8, static_cast<int>(lambda_max * r / std::numbers::pi) + 1);
            const auto f = [&](double lambda) { return integrand(m, r, lambda); };
            RadialIntegrals sum{};
            for (int p = 0; p < panels; ++p)
                sum += adaptive_integral<RadialIntegrals>(f, p * lambda_max / panels, (p + 1) * lambda_max / panels,
                                                          1e-11, 0.0);
            v[k] = sum;
        }
        return v;
    }
    double r_max_;
    ChebyshevSeries<RadialIntegrals> series_;
};

// Point fields per unit moment.
struct Fields {
    cd ex, ey, hx, hy, hz;
};

// The fields of a dipole along x̂ and of one along ŷ.
struct DipoleFields {
    Fields x, y;
};

// Which parts of the fields point_fields gives: all of them, or all but the static term of the
// poloidal electric field, −1/(2π·S0)·∂i∂j ln r, whose cell averages static_cell_average gives in
// closed form.
enum class StaticTerm { included, left_out };

// `smallest_radius`: the radial integrals are taken at max(r, smallest_radius), for points
// closer to the dipole than the reference's table reaches (the integrals tend to constants at
// r = 0, so this changes them by terms of order r·ln r there).
template <class Reference>
DipoleFields point_fields(const Reference& ref, double s0, double x, double y,
                          StaticTerm static_term = StaticTerm::included, double smallest_radius = 0.0) {
    const double r = std::hypot(x, y);
    const RadialIntegrals v = ref(std::max(r, smallest_radius));
    const double static_share = static_term == StaticTerm::included ? 1.0 : 0.0;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    struct Derivatives {
        cd xx, yy, xy;
    };
    const auto second = [&](cd g, cd dg) {
        return Derivatives{(x * x * dg + y * y * g / r) / (r * r), (y * y * dg + x * x * g / r) / (r * r),
                           x * y * (dg - g / r) / (r * r)};
    };
    const Derivatives T = second(v[T1], v[T0] - v[T1] / r);
    const Derivatives P =
        second(v[P1] - static_share / (kTwoPi * s0 * r), v[P0] - v[P1] / r + static_share / (kTwoPi * s0 * r * r));
    const Derivatives H = second(v[H1], v[H0] - v[H1] / r);
    return {{P.xx + T.yy, P.xy - T.xy, H.xy, H.yy, y / r * v[Z1]},
            {P.xy - T.xy, P.yy + T.xx, -H.xx, -H.xy, -x / r * v[Z1]}};
}

inline void accumulate(Fields& sum, const Fields& f, double w) {
    sum.ex += w * f.ex;
    sum.ey += w * f.ey;
    sum.hx += w * f.hx;
    sum.hy += w * f.hy;
    sum.hz += w * f.hz;
}

// The tent-weighted average over a receiver cell at offset (x, y) and the source cell,
// (1/(DX·DY)²)·∫∫ (DX − |s|)·(DY − |t|)·f(x + s, y + t) ds dt, by 6-point Gauss–Legendre on each of
// `panels` equal pieces of each half of each tent. One piece per half suffices where the point
// field is smooth over the cells (two cells and more from the dipole); near it, at a receiver
// level above the sheet, the field varies on the scale of |zr| and needs more.
template <class Reference>
DipoleFields cell_average(const Reference& ref, double s0, double x, double y, double dx, double dy, int panels = 1) {
    static constexpr std::array<double, 6> gx = {0.0337652428984240, 0.1693953067668677, 0.3806904069584015,
                                                 0.6193095930415985, 0.8306046932331323, 0.9662347571015760};
    static constexpr std::array<double, 6> gw = {0.0856622461895852, 0.1803807865240693, 0.2339569672863455,
                                                 0.2339569672863455, 0.1803807865240693, 0.0856622461895852};
    std::vector<double> u, w;  // nodes and weights on [0, 1] for ∫ (1 − u)·f(u) du
    for (int p = 0; p < panels; ++p) {
        for (int i = 0; i < 6; ++i) {
            u.push_back((p + gx[i]) / panels);
            w.push_back(gw[i] / panels * (1.0 - u.back()));
        }
    }
    DipoleFields sum{};
    for (int hs : {-1, 1}) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            for (int ht : {-1, 1}) {
                for (std::size_t j = 0; j < u.size(); ++j) {
                    const DipoleFields f = point_fields(ref, s0, x + hs * u[i] * dx, y + ht * u[j] * dy);
                    accumulate(sum.x, f.x, w[i] * w[j]);
                    accumulate(sum.y, f.y, w[i] * w[j]);
                }
            }
        }
    }
    return sum;
}

// The cell average of the static term alone, in closed form. Integrating the tent by parts,
//   ∫∫ (DX − |s|)·(DY − |t|)·∂xx L(x + s, y + t) ds dt
//       = ∫ (DY − |t|)·[L(x + DX, y + t) + L(x − DX, y + t) − 2·L(x, y + t)] dt,
//   ∫∫ (DX − |s|)·(DY − |t|)·∂xy L ds dt = ∫∫ sgn(s)·sgn(t)·L(x + s, y + t) ds dt,
// with L = ln r, whose integrals along a line and over a rectangle are elementary. The δ of
// ∇²(ln r) = 2π·δ is part of these integrals.
namespace static_term {

// ∫ ½·ln(c² + v²) dv and ∫ v·½·ln(c² + v²) dv.
inline double line0(double c, double v) {
    const double q = c * c + v * v;
    const double log_q = q > 0.0 ? std::log(q) : 0.0;
    return 0.5 * (v * log_q - 2.0 * v + (c != 0.0 ? 2.0 * c * std::atan(v / c) : 0.0));
}
inline double line1(double c, double v) {
    const double q = c * c + v * v;
    return q > 0.0 ? 0.25 * (q * std::log(q) - q) : 0.0;
}

// ∫ (D − |t|)·ln √(c² + (y + t)²) dt over [−D, D].
inline double tent_line(double c, double y, double D) {
    const double rising = (D + y) * (line0(c, y + D) - line0(c, y)) - (line1(c, y + D) - line1(c, y));
    const double falling = (D - y) * (line0(c, y) - line0(c, y - D)) + (line1(c, y) - line1(c, y - D));
    return rising + falling;
}

// ∫∫ ln √(u² + v²) du dv from the origin's corner: ½·(uv·ln(u² + v²) − 3uv + u²·atan(v/u) + v²·atan(u/v)).
inline double corner(double u, double v) {
    const double q = u * u + v * v;
    if (q == 0.0) return 0.0;
    const double a = u != 0.0 ? u * u * std::atan(v / u) : 0.0;
    const double b = v != 0.0 ? v * v * std::atan(u / v) : 0.0;
    return 0.5 * (u * v * std::log(q) - 3.0 * u * v + a + b);
}
inline double rectangle(double u0, double u1, double v0, double v1) {
    return corner(u1, v1) - corner(u0, v1) - corner(u1, v0) + corner(u0, v0);
}

inline double xx(double x, double y, double dx, double dy) {
    return tent_line(x + dx, y, dy) + tent_line(x - dx, y, dy) - 2.0 * tent_line(x, y, dy);
}
inline double xy(double x, double y, double dx, double dy) {
    return rectangle(x, x + dx, y, y + dy) - rectangle(x - dx, x, y, y + dy) - rectangle(x, x + dx, y - dy, y) +
           rectangle(x - dx, x, y - dy, y);
}

}  // namespace static_term

// The cell averages (receiver cell at offset (x, y), source cell) of the static term's electric
// field per unit moment; its magnetic field is 0.
inline DipoleFields static_cell_average(double s0, double x, double y, double dx, double dy) {
    const double factor = -1.0 / (2.0 * std::numbers::pi * s0) / (dx * dy * dx * dy);
    const double exx = factor * static_term::xx(x, y, dx, dy);
    const double eyy = factor * static_term::xx(y, x, dy, dx);
    const double exy = factor * static_term::xy(x, y, dx, dy);
    DipoleFields f{};
    f.x.ex = exx;
    f.x.ey = exy;
    f.y.ex = exy;
    f.y.ey = eyy;
    return f;
}

// The cell average of point_fields without the static term, for cells next to the dipole: the
// remaining fields have integrable singularities (1/r, ln r) where a corner or an edge of the
// tent meets the dipole, so the Gauss rule works on panels graded towards both ends of each half
// of each tent.
template <class Reference>
DipoleFields graded_cell_average(const Reference& ref, double s0, double x, double y, double dx, double dy,
                                 double smallest_radius) {
    static constexpr std::array<double, 6> gx = {0.0337652428984240, 0.1693953067668677, 0.3806904069584015,
                                                 0.6193095930415985, 0.8306046932331323, 0.9662347571015760};
    static constexpr std::array<double, 6> gw = {0.0856622461895852, 0.1803807865240693, 0.2339569672863455,
                                                 0.2339569672863455, 0.1803807865240693, 0.0856622461895852};
    static constexpr std::array<double, 15> breaks = {0.0, 1e-5, 1e-4, 1e-3, 1e-2, 0.05,  0.15, 0.3,
                                                      0.5, 0.7,  0.85, 0.95, 0.99, 0.999, 1.0};
    std::vector<double> u, w;  // nodes and weights on [0, 1] for ∫ (1 − u)·f(u) du
    for (std::size_t p = 0; p + 1 < breaks.size(); ++p) {
        const double width = breaks[p + 1] - breaks[p];
        for (int i = 0; i < 6; ++i) {
            u.push_back(breaks[p] + width * gx[i]);
            w.push_back(width * gw[i] * (1.0 - u.back()));
        }
    }
    DipoleFields sum{};
    for (int hs : {-1, 1})
        for (std::size_t i = 0; i < u.size(); ++i)
            for (int ht : {-1, 1})
                for (std::size_t j = 0; j < u.size(); ++j) {
                    const DipoleFields f = point_fields(ref, s0, x + hs * u[i] * dx, y + ht * u[j] * dy,
                                                        StaticTerm::left_out, smallest_radius);
                    accumulate(sum.x, f.x, w[i] * w[j]);
                    accumulate(sum.y, f.y, w[i] * w[j]);
                }
    return sum;
}

}  // namespace sheet::kernel::testing
