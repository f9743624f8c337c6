// The operator XY in both zones. Since ∫∫ Λx·Λy·∂²Q/∂x∂y = ∫∫ sign(s)·sign(t)·Q, XY(a, b) is the
// signed sum of the integrals of Q over the four cells around the offset (x, y):
//   far:  DX·DY·[Q(x+DX, y+DY) − Q(x, y+DY) − Q(x+DX, y) + Q(x, y)]
//         − [P(x, y) − P(x−DX, y) − P(x, y−DY) + P(x−DX, y−DY)]     (P: cell_primitive.hpp);
//   near: only (2, 2) is not zero. With Φ(r) = r⁻²·∫₀^r ρ·Q(ρ) dρ, for which div(x·Φ) = Q, each
//         cell integral becomes a boundary integral of (x·n)·Φ, and the edges on the axes drop:
//         XY(2, 2) = 2DX·[S_y(2DX) − S_y(DX)] + 2DY·[S_x(2DY) − S_x(DY)],
//         S_y(c) = ∫₀^2DY sign(y − DY)·Φ(√(c² + y²)) dy (S_x likewise along x).
//         Taking Q(0) = 0, Φ = [M_0(r) − M_2(r)/r²]/2 and dΦ/dr = M_2(r)/r³ with the radial
//         moments M_m(r) = ∫₀^r ρ^m·G dρ.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/kernel/cell_integrals.hpp"
#include "engine/kernel/cell_primitive.hpp"
#include "engine/kernel/cell_zone.hpp"

namespace sheet::kernel {
namespace {

using detail::Line;
using detail::LineValue;
using detail::Orientation;
using detail::PlaneWriter;
using detail::ZoneIntegrals;

}  // namespace

void far_xy(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            Complex /*C1*/, Complex /*C2*/) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    const detail::RadialInterpolant g(table, detail::Form::logarithmic);
    const auto o = Orientation::xy(NX, NY, DX, DY);
    const PlaneWriter out(re, im, o);
    for (int i = 0; i < NX; ++i) {
        out(i, 0, 0.0);
    }
    for (int j = 1; j < NY; ++j) {
        out(0, j, 0.0);
    }
    if (NX < 2 || NY < 2) {
        return;
    }
    // Row j of H: Q((i+1)·DX, j·DY) − Q(i·DX, j·DY); row j of P: the primitive of the cell with
    // lower corner (i·DX, j·DY). The walk keeps two rows of each.
    auto q_row = [&](int j, std::vector<Complex>& h) {
        const double y = j * DY;
        for (int i = 0; i < NX; ++i) {
            const double x = i * DX;
            h[i] = g.integral(std::sqrt(x * x + y * y), std::sqrt((x + DX) * (x + DX) + y * y));
        }
    };
    auto p_row = [&](int j, std::vector<Complex>& p) {
        for (int i = j == 0 ? 1 : 0; i < NX; ++i) {
            p[i] = detail::cell_primitive(g, i * DX, j * DY, DX, DY);
        }
    };
    std::vector<Complex> h_low(NX), h_high(NX), p_low(NX), p_high(NX);
    q_row(1, h_low);
    p_row(0, p_low);
    for (int j = 1; j < NY; ++j) {
        q_row(j + 1, h_high);
        p_row(j, p_high);
        for (int i = j == 1 ? 2 : 1; i < NX; ++i) {
            const Complex corners = DX * DY * (h_high[i] - h_low[i]);
            const Complex cells = p_high[i] - p_high[i - 1] - p_low[i] + p_low[i - 1];
            out(i, j, corners - cells);
        }
        std::swap(h_low, h_high);
        std::swap(p_low, p_high);
    }
}

void near_xy(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
             Complex C1, Complex C2, LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    const auto o = Orientation::xy(NX, NY, DX, DY);
    const PlaneWriter out(re, im, o);
    for (int j = 0; j < std::min(2, NY); ++j) {
        for (int i = 0; i < std::min(2, NX); ++i) {
            if (i == 0 || j == 0) {
                out(i, j, 0.0);
            }
        }
    }
    if (NX < 2 || NY < 2) {
        return;
    }
    ZoneIntegrals integrals(table, lines, C1, C2, DX, DY);
    auto phi = [&integrals](double s, double r) {
        const Complex m0 = integrals.moment_from_origin(0, r);
        const Complex m2 = integrals.moment_from_origin(2, r);
        return LineValue{0.5 * (m0 - m2 / (r * r)), (s / r) * m2 / (r * r * r)};
    };
    auto& l = integrals.lines();
    const Complex sy = l.signed_sum(Line{DY, 2 * DX, DY}, phi) - l.signed_sum(Line{DY, DX, DY}, phi);
    const Complex sx = l.signed_sum(Line{DX, 2 * DY, DX}, phi) - l.signed_sum(Line{DX, DY, DX}, phi);
    out(1, 1, 2.0 * DX * sy + 2.0 * DY * sx);
}

}  // namespace sheet::kernel
