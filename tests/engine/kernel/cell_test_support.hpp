// Radial tables of analytic potentials and a brute-force reference for the cell integrals.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <queue>
#include <span>
#include <vector>

#include "engine/kernel/cell_integrals.hpp"

namespace sheet::kernel::cell_test {

inline constexpr double table_step = 2.302585092994046 / 40.0;  // ln 10 / 40
inline constexpr int table_size = 131;

// A radial potential through its radial derivatives: G = Q', DG = Q'', D2G = Q'''.
struct Potential {
    std::function<double(double)> G, DG, D2G;
};

struct OwnedTable {
    std::vector<double> r;
    std::vector<Complex> G, DG;
    RadialTable view() const { return {r, G, DG}; }
};

// 131 radii R0·e^((k−1)h); `phase` turns the real potential into a complex one.
inline OwnedTable make_table(const Potential& q, double R0, Complex phase = 1.0) {
    OwnedTable t;
    for (int k = 0; k < table_size; ++k) {
        const double r = R0 * std::exp(k * table_step);
        t.r.push_back(r);
        t.G.push_back(phase * q.G(r));
        t.DG.push_back(phase * q.DG(r));
    }
    return t;
}

inline double far_R0(double DX, double DY) { return std::min(DX, DY); }
inline double near_R0(double DX, double DY) {
    return 2.0 * std::sqrt(DX * DX + DY * DY) * std::exp(-129.0 * table_step);
}

// Q = √(r² + c²): varies on the scale c; G(0) = 0 and no r·ln r term.
inline Potential soft_distance(double c) {
    return {[c](double r) { return r / std::sqrt(r * r + c * c); },
            [c](double r) { return c * c / std::pow(r * r + c * c, 1.5); },
            [c](double r) { return -3.0 * c * c * r / std::pow(r * r + c * c, 2.5); }};
}

// G = e^(−r/l)·(1 + β·r·ln r): C1 = 1, C2 = β, like the sheet's own basic functions.
inline Potential log_singular(double l, double beta) {
    auto e = [l](double r) { return std::exp(-r / l); };
    auto lg = [](double r) { return r > 0.0 ? std::log(r) : 0.0; };
    return {[=](double r) { return e(r) * (1.0 + beta * r * lg(r)); },
            [=](double r) { return e(r) * (-(1.0 + beta * r * lg(r)) / l + beta * (lg(r) + 1.0)); },
            [=](double r) {
                return e(r) * ((1.0 + beta * r * lg(r)) / (l * l) - 2.0 * beta * (lg(r) + 1.0) / l + beta / r);
            }};
}

enum class Operator { xx, yy, xy, x, y };

enum class Variant { far, near };

// Calls the operator's variant; the far variants other than XY take no singular constants.
inline void apply_operator(Operator op, Variant variant, int NX, int NY, double DX, double DY, std::span<float> re,
                           std::span<float> im, const RadialTable& table, Complex C1 = 0.0, Complex C2 = 0.0,
                           LineSubdivision lines = {}) {
    if (variant == Variant::far) {
        switch (op) {
            case Operator::xx:
                return far_xx(NX, NY, DX, DY, re, im, table, lines);
            case Operator::yy:
                return far_yy(NX, NY, DX, DY, re, im, table, lines);
            case Operator::xy:
                return far_xy(NX, NY, DX, DY, re, im, table, C1, C2);
            case Operator::x:
                return far_x(NX, NY, DX, DY, re, im, table, lines);
            case Operator::y:
                return far_y(NX, NY, DX, DY, re, im, table, lines);
        }
    }
    switch (op) {
        case Operator::xx:
            return near_xx(NX, NY, DX, DY, re, im, table, C1, C2, lines);
        case Operator::yy:
            return near_yy(NX, NY, DX, DY, re, im, table, C1, C2, lines);
        case Operator::xy:
            return near_xy(NX, NY, DX, DY, re, im, table, C1, C2, lines);
        case Operator::x:
            return near_x(NX, NY, DX, DY, re, im, table, C1, C2, lines);
        case Operator::y:
            return near_y(NX, NY, DX, DY, re, im, table, C1, C2, lines);
    }
}

inline constexpr Operator all_operators[] = {Operator::xx, Operator::yy, Operator::xy, Operator::x, Operator::y};

inline const char* name_of(Operator op) {
    static const char* names[] = {"XX", "YY", "XY", "X", "Y"};
    return names[static_cast<int>(op)];
}

// Elements (a, b), 1-based, on which the operator is odd and its cell integral exactly 0.
inline bool on_odd_axis(Operator op, int a, int b) {
    return (op == Operator::xy && (a == 1 || b == 1)) || (op == Operator::x && b == 1) || (op == Operator::y && a == 1);
}

// Both planes of an NY × NX grid array, element (a, b) at (b − 1)·NY + (a − 1).
struct Planes {
    int NX, NY;
    std::vector<float> re, im;
    Planes(int nx, int ny, float fill = 0.0f)
        : NX(nx), NY(ny), re(static_cast<std::size_t>(nx) * ny, fill), im(re.size(), fill) {}
    std::size_t index(int a, int b) const { return static_cast<std::size_t>(b - 1) * NY + (a - 1); }
    Complex at(int a, int b) const { return {re[index(a, b)], im[index(a, b)]}; }
};

// D·Q at (x, y) for an operator, from the analytic radial derivatives.
inline double operator_density(Operator op, const Potential& q, double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    const double G = q.G(r), DG = q.DG(r);
    switch (op) {
        case Operator::xx:
            return (x * x * DG + y * y * G / r) / (r * r);
        case Operator::yy:
            return (y * y * DG + x * x * G / r) / (r * r);
        case Operator::xy:
            return x * y / (r * r) * (DG - G / r);
        case Operator::x:
            return -(x / r) * (q.D2G(r) + DG / r - G / (r * r));
        case Operator::y:
            return -(y / r) * (q.D2G(r) + DG / r - G / (r * r));
    }
    return 0.0;
}

// Globally adaptive tensor Gauss–Legendre cubature of f over [x0, x1] × [y0, y1]: the estimate
// of a rectangle is the 6 × 6-point rule summed over its four quarters, its error the difference
// to the rule over the whole; the rectangle with the largest error is split until the errors add
// up to at most `tol` (or `most_splits` is reached).
template <class F>
double adaptive_cubature(const F& f, double x0, double x1, double y0, double y1, double tol, int most_splits = 20000) {
    static const double node[6] = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                                   0.2386191860831969,  0.6612093864662645,  0.9324695142031521};
    static const double weight[6] = {0.1713244923791704, 0.3607615730481386, 0.4679139345726910,
                                     0.4679139345726910, 0.3607615730481386, 0.1713244923791704};
    auto rule = [&](double a0, double a1, double b0, double b1) {
        const double ha = (a1 - a0) / 2, hb = (b1 - b0) / 2, ma = (a0 + a1) / 2, mb = (b0 + b1) / 2;
        double sum = 0.0;
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                sum += weight[i] * weight[j] * f(ma + ha * node[i], mb + hb * node[j]);
            }
        }
        return sum * ha * hb;
    };
    struct Region {
        double x0, x1, y0, y1, value, error;
        bool operator<(const Region& other) const { return error < other.error; }
    };
    auto region = [&](double a0, double a1, double b0, double b1) {
        const double am = (a0 + a1) / 2, bm = (b0 + b1) / 2;
        const double parts = rule(a0, am, b0, bm) + rule(am, a1, b0, bm) + rule(a0, am, bm, b1) + rule(am, a1, bm, b1);
        return Region{a0, a1, b0, b1, parts, std::abs(parts - rule(a0, a1, b0, b1))};
    };
    std::priority_queue<Region> regions;
    regions.push(region(x0, x1, y0, y1));
    double total_error = regions.top().error;
    for (int split = 0; split < most_splits && total_error > tol; ++split) {
        const Region r = regions.top();
        regions.pop();
        total_error -= r.error;
        const double xm = (r.x0 + r.x1) / 2, ym = (r.y0 + r.y1) / 2;
        for (const Region& child : {region(r.x0, xm, r.y0, ym), region(xm, r.x1, r.y0, ym), region(r.x0, xm, ym, r.y1),
                                    region(xm, r.x1, ym, r.y1)}) {
            regions.push(child);
            total_error += child.error;
        }
    }
    double sum = 0.0;
    for (; !regions.empty(); regions.pop()) {
        sum += regions.top().value;
    }
    return sum;
}

// ∫∫ (DX − |s|)·(DY − |t|)·(D·Q)(x + s, y + t) ds dt by adaptive cubature to `relative` accuracy,
// the square cut at the kinks of the weights and at the axes (where the density may be singular).
inline double reference_cell_integral(Operator op, const Potential& q, double x, double y, double DX, double DY,
                                      double relative = 1e-10) {
    auto cuts = [](double centre, double half) {
        std::vector<double> c{centre - half, centre, centre + half};
        if (centre - half < 0.0 && centre + half > 0.0 && centre != 0.0) {
            c.push_back(0.0);
        }
        std::sort(c.begin(), c.end());
        return c;
    };
    auto density = [&](double X, double Y) {
        return (DX - std::abs(X - x)) * (DY - std::abs(Y - y)) * operator_density(op, q, X, Y);
    };
    const auto xs = cuts(x, DX), ys = cuts(y, DY);
    const double scale = adaptive_cubature([&](double X, double Y) { return std::abs(density(X, Y)); }, x - DX, x + DX,
                                           y - DY, y + DY, 1e300);
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            sum += adaptive_cubature(density, xs[i], xs[i + 1], ys[j], ys[j + 1], relative * scale);
        }
    }
    return sum;
}

}  // namespace sheet::kernel::cell_test
