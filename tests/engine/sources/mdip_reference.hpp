// Independent reference for the normal fields of a magnetic dipole above a uniform sheet on a
// layered earth, by direct numerical Hankel integration (adaptive Gauss–Kronrod panels over the
// periods of the Bessel functions, std::cyl_bessel_j), and the cell averages that the engine's
// grid values stand for.
//
// Physics (the suite's frame: z down, e^(−iωt), the sheet of conductance S at z = 0, the dipole
// of moment m at height h, z = −h; fields written as ∫ f(k)·e^(ik·x) dk, λ = |k|). In the air
// H = −∇Φ. Below the dipole the primary potential is A·e^(−λz) with
//   A(k) = −e^(−λh)·(i k·m_h − λ·mz)/(8π²·λ)     (from Φ_p = −m·∇(1/R)/(4π)),
// and the earth returns B·e^(λz). A TE field E·k̂⊥ has Hz = λE/(ωμ0) and a horizontal H along k̂
// of Y·E/(iωμ0) under the sheet, Y the TE admittance there; the sheet's jump ẑ × (S·E) turns Y
// into Y + K0 above it, K0 = −iωμ0·S. Matching Φ = A·e^(−λz) + B·e^(λz) at z = 0 gives
//   B = Rf·A, Rf = (Y + K0 − λ)/D,  D = λ + Y + K0,  E = 2λωμ0·A/D (E at the sheet, along k̂⊥).
// Y is the section's TE admittance (tanh recursion of layered_reference.hpp), carried up through a
// non-conducting gap g exactly: Y_g = λ·(Y + λ·t)/(λ + Y·t), t = tanh(λg).
// In real space, with e_h = e^(−λh), e_i = e^(−λ·(h − zr)) (the image distance from the receiver
// level zr ≤ 0), and the radial integrals
//   E1 = ∫ λ²·e_h/D·J1,  E2 = ∫ λ·e_h/D·J1,  E3 = ∫ λ²·e_h/D·J0,
//   R2 = ∫ λ²·Rf·e_i·J0, R3 = ∫ λ²·Rf·e_i·J1, R4 = ∫ λ·Rf·e_i·J1      (over λ > 0, argument λr),
// and Φ = ∫ e_h/D·J0, Ξ = ∫ Rf·e_i·J0 (Φ' = −E2, Φ'' = −E3 + E2/r; Ξ' = −R4, Ξ'' = −R2 + R4/r):
//   Ex = iωμ0/(2π)·[−mz·(y/r)·E1 − (mx·∂xy + my·∂yy)Φ],
//   Ey = iωμ0/(2π)·[ mz·(x/r)·E1 + (mx·∂xx + my·∂xy)Φ],
//   H  = H_free + (1/4π)·[(mx·∂xx + my·∂xy)Ξ + mz·(x/r)·R3,  (mx·∂xy + my·∂yy)Ξ + mz·(y/r)·R3,
//                         −(mx·x + my·y)/r·R3 − mz·R2],
// H_free = (3·R̂(R̂·m) − m)/(4π·R³), R = (x, y, zr + h), the free-space field of the dipole.
// Checks: without earth and sheet (Y = λ) E_φ of a vertical dipole is iωμ0·mz·r/(4πR³); over a
// perfect conductor (Rf = 1) Hz vanishes at z = 0 (the image).
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "../kernel/adaptive_quadrature.hpp"
#include "../kernel/chebyshev_series.hpp"
#include "../kernel/layered_reference.hpp"

namespace sheet::mdip::testing {

using kernel::testing::cd;
using kernel::testing::Section;

struct DipoleOverEarth {
    Section section;
    double omega_mu0;
    double sheet;   // S (siemens)
    double gap;     // non-conducting gap under the sheet (m)
    double height;  // h > 0: the dipole at z = −h
    double zr;      // receiver level (≤ 0)
};

enum Integral { E1, E2, E3, R2, R3, R4 };
using RadialIntegrals = std::array<cd, 6>;

// The integrands at λ = u/h, each times the power of h that makes its integral over u
// dimensionless (of order 1 near the dipole), so that one absolute tolerance serves all six.
inline RadialIntegrals scaled_integrand(const DipoleOverEarth& m, double r, double u) {
    const double h = m.height, lambda = u / h;
    const cd y = kernel::testing::section_admittances(m.section, lambda, m.omega_mu0).te;
    const double t = std::tanh(lambda * m.gap);
    const cd y_s = m.gap == 0.0 ? y : lambda * (y + lambda * t) / (lambda + y * t);
    const cd k0(0.0, -m.omega_mu0 * m.sheet);
    const cd hD = h * (lambda + y_s + k0);
    const cd rf = (y_s + k0 - lambda) / (lambda + y_s + k0);
    const double e_h = std::exp(-u), e_i = std::exp(-u * (h - m.zr) / h);
    const double j0 = std::cyl_bessel_j(0.0, lambda * r), j1 = std::cyl_bessel_j(1.0, lambda * r);
    return {u * u * e_h / hD * j1, u * e_h / hD * j1,     u * u * e_h / hD * j0,
            u * u * rf * e_i * j0, u * u * rf * e_i * j1, u * rf * e_i * j1};
}

// The six integrals at radius r: the integrands fall like e^(−λh), so λ ≤ 32/h suffices; panels
// of two periods 2π/r of the Bessel functions, bisected until they are accurate to 1e-8 of
// themselves or about 1e-12 of the integrals' size at the dipole.
inline RadialIntegrals radial_integrals(const DipoleOverEarth& m, double r) {
    constexpr double u_max = 32.0;
    const double h = m.height;
    const int panels = std::max(8, static_cast<int>(u_max / h * r / (4 * std::numbers::pi)) + 1);
    const auto f = [&](double u) { return scaled_integrand(m, r, u); };
    using kernel::testing::operator+;
    RadialIntegrals sum{};
    for (int p = 0; p < panels; ++p)
        sum = sum + kernel::testing::adaptive_integral<RadialIntegrals>(f, p * u_max / panels, (p + 1) * u_max / panels,
                                                                        1e-8, 1e-12 / panels);
    const std::array<double, 6> h_power{2, 1, 2, 3, 3, 2};  // ∫ λ^k/D dλ ∝ h^−k, ∫ λ^k dλ ∝ h^−(k+1)
    for (int k = 0; k < 6; ++k) sum[k] /= std::pow(h, h_power[k]);
    return sum;
}

// Chebyshev interpolation of the six integrals in ln r over [r_min, r_max].
class RadialReference {
public:
    RadialReference(const DipoleOverEarth& m, double r_min, double r_max, int nodes = 24)
        : u0_(std::log(r_min)), u1_(std::log(r_max)), series_(values(m, nodes)) {}

    RadialIntegrals operator()(double r) const { return series_((2.0 * std::log(r) - u0_ - u1_) / (u1_ - u0_)); }

private:
    using Series = kernel::testing::ChebyshevSeries<RadialIntegrals>;
    std::vector<RadialIntegrals> values(const DipoleOverEarth& m, int nodes) const {
        std::vector<RadialIntegrals> v(nodes);
        for (int k = 0; k < nodes; ++k)
            v[k] = radial_integrals(m, std::exp(0.5 * (u0_ + u1_) + 0.5 * (u1_ - u0_) * Series::node(k, nodes)));
        return v;
    }
    double u0_, u1_;
    Series series_;
};

// The five fields Ex, Ey (at the sheet), Hx, Hy, Hz (at the receiver level).
using Fields = std::array<cd, 5>;

// Point fields at the horizontal offset (x, y) from the dipole, for the moment (mx, my, mz).
inline Fields point_fields(const RadialReference& ref, const DipoleOverEarth& m, const std::array<cd, 3>& moment,
                           double x, double y) {
    const double r = std::hypot(x, y);
    const RadialIntegrals v = ref(r);
    const cd mx = moment[0], my = moment[1], mz = moment[2];
    struct Second {
        cd xx, xy, yy;
    };
    const auto second = [&](cd d1, cd d2) {  // ∂ij of a radial function with derivatives d1, d2
        return Second{(x * x * d2 + y * y * d1 / r) / (r * r), x * y * (d2 - d1 / r) / (r * r),
                      (y * y * d2 + x * x * d1 / r) / (r * r)};
    };
    const Second phi = second(-v[E2], -v[E3] + v[E2] / r);
    const Second xi = second(-v[R4], -v[R2] + v[R4] / r);
    const cd c(0.0, m.omega_mu0 / (2.0 * std::numbers::pi));
    const double q = 1.0 / (4.0 * std::numbers::pi);

    const std::array<double, 3> R{x, y, m.zr + m.height};
    const double rr = std::sqrt(R[0] * R[0] + R[1] * R[1] + R[2] * R[2]);
    const cd r_dot_m = (R[0] * mx + R[1] * my + R[2] * mz) / rr;
    std::array<cd, 3> free;
    for (int i = 0; i < 3; ++i) free[i] = q * (3.0 * R[i] / rr * r_dot_m - moment[i]) / (rr * rr * rr);

    return {c * (-mz * (y / r) * v[E1] - (mx * phi.xy + my * phi.yy)),
            c * (mz * (x / r) * v[E1] + (mx * phi.xx + my * phi.xy)),
            free[0] + q * (mx * xi.xx + my * xi.xy + mz * (x / r) * v[R3]),
            free[1] + q * (mx * xi.xy + my * xi.yy + mz * (y / r) * v[R3]),
            free[2] + q * (-(mx * x + my * y) / r * v[R3] - mz * v[R2])};
}

// The tent-weighted average over a receiver cell at offset (x, y) and the dipole's cell,
// (1/(DX·DY)²)·∫∫ (DX − |s|)·(DY − |t|)·f(x + s, y + t) ds dt: the field averaged over all pairs of
// points of the two cells. 6-point Gauss–Legendre on `panels` pieces of each half of each tent.
template <class PointField>
Fields tent_average(const PointField& f, double x, double y, double dx, double dy, int panels = 1) {
    static constexpr std::array<double, 6> gx = {0.0337652428984240, 0.1693953067668677, 0.3806904069584015,
                                                 0.6193095930415985, 0.8306046932331323, 0.9662347571015760};
    static constexpr std::array<double, 6> gw = {0.0856622461895852, 0.1803807865240693, 0.2339569672863455,
                                                 0.2339569672863455, 0.1803807865240693, 0.0856622461895852};
    std::vector<double> u, w;  // nodes and weights on [0, 1] for ∫ (1 − u)·g(u) du
    for (int p = 0; p < panels; ++p)
        for (int i = 0; i < 6; ++i) {
            u.push_back((p + gx[i]) / panels);
            w.push_back(gw[i] / panels * (1.0 - u.back()));
        }
    Fields sum{};
    for (int hs : {-1, 1})
        for (std::size_t i = 0; i < u.size(); ++i)
            for (int ht : {-1, 1})
                for (std::size_t j = 0; j < u.size(); ++j) {
                    const Fields v = f(x + hs * u[i] * dx, y + ht * u[j] * dy);
                    for (std::size_t c = 0; c < v.size(); ++c) sum[c] += w[i] * w[j] * v[c];
                }
    return sum;
}

}  // namespace sheet::mdip::testing
