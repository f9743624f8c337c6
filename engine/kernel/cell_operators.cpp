// The operators XX, YY, X and Y in both zones. YY and Y are XX and X with the axes exchanged.
//
// XX = Δ²u [dv²·Q(√(u² + v²)) + L(dv, v, u)]: the cubic-weight line L runs along v at offset u,
//      and dv²·Q + L equals ∫ Λv(t)·Q(u, v + t) dt.
// X  = −(Δ²v T∥(du, u, v) + Δ²u T⊥(dv, v, u)): T∥ runs along u at offset v, T⊥ along v at
//      offset u; both carry ∂Q/∂u.
// The near zone uses the same formulas on the near table; its half-lines that start or end at
// r = 0 and its differences of Q from r = 0 come from the moments over the cell sides.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/kernel/cell_integrals.hpp"
#include "engine/kernel/cell_zone.hpp"

namespace sheet::kernel {
namespace {

using detail::Line;
using detail::Orientation;
using detail::PlaneWriter;
using detail::WalkPoint;
using detail::Zone;
using detail::ZoneIntegrals;

// Elements of a zone along one grid line: [first, last) in the walking index, for line number
// `across` of the other index.
struct Span {
    int first, last;
};

// Far zone: a line with across index ≥ 2 is entirely far, a line with across index 0 or 1 is
// far from index 2 on. Near zone: indices 0 and 1 of lines 0 and 1.
Span zone_span(Zone zone, int across, int count, int odd_axis_skip = 0) {
    if (zone == Zone::near) {
        return across < 2 ? Span{odd_axis_skip, std::min(2, count)} : Span{0, 0};
    }
    return {across >= 2 ? odd_axis_skip : 2, count};
}

void second_derivative(Zone zone, ZoneIntegrals& integrals, const Orientation& o, const PlaneWriter& out) {
    const double du = o.du;
    const double dv = o.dv;
    const auto* origin = o.along_v(integrals);
    const int rows = zone == Zone::near ? std::min(2, o.nv) : o.nv;
    for (int iv = 0; iv < rows; ++iv) {
        const double v = iv * dv;
        const Span span = zone_span(zone, iv, o.nu);
        detail::walk_second_differences(
            integrals, dv * dv, span.first, span.last,
            [&](int i) {
                const double u = i * du;
                return WalkPoint{integrals.lines().cubic(Line{v, u, dv}, origin), std::sqrt(u * u + v * v)};
            },
            [&](int iu, Complex value) { out(iu, iv, value); });
    }
}

void derivative_of_laplacian(Zone zone, ZoneIntegrals& integrals, const Orientation& o, const PlaneWriter& out) {
    const double du = o.du;
    const double dv = o.dv;
    const int mu = zone == Zone::near ? std::min(2, o.nu) : o.nu;
    const int mv = zone == Zone::near ? std::min(2, o.nv) : o.nv;
    std::vector<Complex> sum(static_cast<std::size_t>(mu) * mv, 0.0);
    auto add = [&](int iu, int iv, Complex value) { sum[static_cast<std::size_t>(iv) * mu + iu] += value; };

    // Δ²u T⊥(dv, v, u) along the rows; u = 0 lies on the odd axis.
    for (int iv = 0; iv < mv; ++iv) {
        const double v = iv * dv;
        const Span span = zone_span(zone, iv, mu, 1);
        detail::walk_second_differences(
            integrals, 0.0, span.first, span.last,
            [&](int i) {
                return WalkPoint{integrals.lines().tent_across(Line{v, i * du, dv}), 0.0};
            },
            [&](int iu, Complex value) { add(iu, iv, value); });
    }
    // Δ²v T∥(du, u, v) along the columns off the odd axis.
    const auto* origin = o.along_u(integrals);
    for (int iu = 1; iu < mu; ++iu) {
        const double u = iu * du;
        const Span span = zone_span(zone, iu, mv);
        detail::walk_second_differences(
            integrals, 0.0, span.first, span.last,
            [&](int j) {
                return WalkPoint{integrals.lines().tent_along(Line{u, j * dv, du}, origin), 0.0};
            },
            [&](int iv, Complex value) { add(iu, iv, value); });
    }
    for (int iv = 0; iv < mv; ++iv) {
        if (zone == Zone::near ? iv < 2 : iv >= 2) {
            out(0, iv, 0.0);  // the odd axis u = 0 of this zone
        }
        const Span span = zone_span(zone, iv, mu, 1);
        for (int iu = span.first; iu < span.last; ++iu) {
            out(iu, iv, -sum[static_cast<std::size_t>(iv) * mu + iu]);
        }
    }
}

}  // namespace

void far_xx(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    ZoneIntegrals integrals(table, lines, DX, DY);
    const auto o = Orientation::xy(NX, NY, DX, DY);
    second_derivative(Zone::far, integrals, o, PlaneWriter(re, im, o));
}

void far_yy(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    ZoneIntegrals integrals(table, lines, DX, DY);
    const auto o = Orientation::yx(NX, NY, DX, DY);
    second_derivative(Zone::far, integrals, o, PlaneWriter(re, im, o));
}

void far_x(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
           LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    ZoneIntegrals integrals(table, lines, DX, DY);
    const auto o = Orientation::xy(NX, NY, DX, DY);
    derivative_of_laplacian(Zone::far, integrals, o, PlaneWriter(re, im, o));
}

void far_y(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
           LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    ZoneIntegrals integrals(table, lines, DX, DY);
    const auto o = Orientation::yx(NX, NY, DX, DY);
    derivative_of_laplacian(Zone::far, integrals, o, PlaneWriter(re, im, o));
}

void near_xx(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
             Complex C1, Complex C2, LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    ZoneIntegrals integrals(table, lines, C1, C2, DX, DY);
    const auto o = Orientation::xy(NX, NY, DX, DY);
    second_derivative(Zone::near, integrals, o, PlaneWriter(re, im, o));
}

void near_yy(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
             Complex C1, Complex C2, LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    ZoneIntegrals integrals(table, lines, C1, C2, DX, DY);
    const auto o = Orientation::yx(NX, NY, DX, DY);
    second_derivative(Zone::near, integrals, o, PlaneWriter(re, im, o));
}

void near_x(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            Complex C1, Complex C2, LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    ZoneIntegrals integrals(table, lines, C1, C2, DX, DY);
    const auto o = Orientation::xy(NX, NY, DX, DY);
    derivative_of_laplacian(Zone::near, integrals, o, PlaneWriter(re, im, o));
}

void near_y(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            Complex C1, Complex C2, LineSubdivision lines) {
    detail::check_grid(NX, NY, DX, DY, re, im);
    ZoneIntegrals integrals(table, lines, C1, C2, DX, DY);
    const auto o = Orientation::yx(NX, NY, DX, DY);
    derivative_of_laplacian(Zone::near, integrals, o, PlaneWriter(re, im, o));
}

}  // namespace sheet::kernel
