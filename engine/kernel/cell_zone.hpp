// What the operators of one zone are assembled from: differences of Q, the line integrals, the
// grid orientation of an operator and the second-difference walk along a grid line.
#pragma once

#include <span>

#include "engine/kernel/cell_moments.hpp"

namespace sheet::kernel::detail {

enum class Zone { far, near };

class ZoneIntegrals {
public:
    // Far zone: logarithmic interpolant, no radius below the first one is ever reached.
    ZoneIntegrals(const RadialTable& table, LineSubdivision lines, double DX, double DY);
    // Near zone: linear interpolant and the moments from r = 0 over the cell sides DX and DY.
    ZoneIntegrals(const RadialTable& table, LineSubdivision lines, Complex C1, Complex C2, double DX, double DY);
    ZoneIntegrals(const ZoneIntegrals&) = delete;
    ZoneIntegrals& operator=(const ZoneIntegrals&) = delete;

    const RadialInterpolant& radial() const { return g_; }
    LineIntegrator& lines() { return lines_; }

    // Q(rb) − Q(ra); in the near zone either end may be r = 0.
    Complex potential_step(double ra, double rb) const;
    // ∫₀^r ρ^m·G dρ for m = 0, 2 and r at least the shorter cell side (near zone).
    Complex moment_from_origin(int m, double r) const;
    // The moments of a half-line from r = 0 along x (length DX) and along y (length DY); null in
    // the far zone.
    const OriginMoments* along_x() const { return near_ ? &along_x_ : nullptr; }
    const OriginMoments* along_y() const { return near_ ? &along_y_ : nullptr; }

private:
    Complex potential_from_origin(double r) const;  // Q(r) − Q(0)

    RadialInterpolant g_;
    LineIntegrator lines_;
    bool near_ = false;
    OriginMoments along_x_;
    OriginMoments along_y_;
    double base_ = 0.0;  // the shorter cell side
    const OriginMoments* base_moments_ = nullptr;
};

// An operator's own axes on the grid: u is the axis of the derivatives of XX and X, v the other.
// XX and X use (u, v) = (x, y); YY and Y the same code with (u, v) = (y, x).
struct Orientation {
    int nu, nv;
    double du, dv;
    std::size_t stride_u, stride_v;  // word offsets in the output planes
    bool swapped;                    // (u, v) = (y, x)

    static Orientation xy(int NX, int NY, double DX, double DY) {
        return {NX, NY, DX, DY, static_cast<std::size_t>(NY), 1, false};
    }
    static Orientation yx(int NX, int NY, double DX, double DY) {
        return {NY, NX, DY, DX, 1, static_cast<std::size_t>(NY), true};
    }
    const OriginMoments* along_u(const ZoneIntegrals& zone) const { return swapped ? zone.along_y() : zone.along_x(); }
    const OriginMoments* along_v(const ZoneIntegrals& zone) const { return swapped ? zone.along_x() : zone.along_y(); }
};

// Writes elements into the two output planes at (iu, iv), 0-based.
class PlaneWriter {
public:
    PlaneWriter(std::span<float> re, std::span<float> im, const Orientation& o)
        : re_(re), im_(im), stride_u_(o.stride_u), stride_v_(o.stride_v) {}
    void operator()(int iu, int iv, Complex value) const {
        const std::size_t k = iu * stride_u_ + iv * stride_v_;
        re_[k] = static_cast<float>(value.real());
        im_[k] = static_cast<float>(value.imag());
    }

private:
    std::span<float> re_, im_;
    std::size_t stride_u_, stride_v_;
};

// Throws std::invalid_argument unless the grid and planes fit together.
void check_grid(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im);

// A point of a walk along a grid line: the line integral there and its radius.
struct WalkPoint {
    Complex line;
    double r;
};

// Second differences φ(i+1) − 2φ(i) + φ(i−1) for i = first … last−1, with φ(i) = line(i) +
// weight·Q(r(i)) from the walk points point(i) (asked for once each, in order); at i = 0 the
// function is even: 2·(φ(1) − φ(0)). sink(i, value) receives each.
template <class Point, class Sink>
void walk_second_differences(const ZoneIntegrals& zone, double weight, int first, int last, Point&& point,
                             Sink&& sink) {
    if (first >= last) {
        return;
    }
    WalkPoint previous = point(first > 0 ? first - 1 : 0);
    auto step = [&](int i) {
        const WalkPoint current = point(i);
        Complex increment = current.line - previous.line;
        if (weight != 0.0) {
            increment += weight * zone.potential_step(previous.r, current.r);
        }
        previous = current;
        return increment;
    };
    Complex before = step(first > 0 ? first : 1);
    for (int i = first; i < last; ++i) {
        if (i == 0) {
            sink(0, 2.0 * before);
            continue;
        }
        const Complex after = step(i + 1);
        sink(i, after - before);
        before = after;
    }
}

}  // namespace sheet::kernel::detail
