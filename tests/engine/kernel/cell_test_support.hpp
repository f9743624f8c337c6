// Radial tables of analytic potentials and a brute-force reference for the cell integrals.
#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "engine/kernel/cell_integrals.hpp"

namespace sheet::kernel::testing {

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

// D·Q at (x, y) for an operator, from the analytic radial derivatives.
inline double operator_density(Operator op, const Potential& q, double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    const double G = q.G(r), DG = q.DG(r);
    switch (op) {
    case Operator::xx: return (x * x * DG + y * y * G / r) / (r * r);
    case Operator::yy: return (y * y * DG + x * x * G / r) / (r * r);
    case Operator::xy: return x * y / (r * r) * (DG - G / r);
    case Operator::x: return -(x / r) * (q.D2G(r) + DG / r - G / (r * r));
    case Operator::y: return -(y / r) * (q.D2G(r) + DG / r - G / (r * r));
    }
    return 0.0;
}

// Adaptive Gauss–Kronrod (7, 15) on [a, b] to an absolute tolerance; an interval stops
// splitting once its error estimate reaches rounding level.
inline double adaptive_integral(const std::function<double(double)>& f, double a, double b, double tol,
                                int depth = 0) {
    static const double xk[8] = {0.991455371120813, 0.949107912342759, 0.864864423359769, 0.741531185599394,
                                 0.586087235467691, 0.405845151377397, 0.207784955007898, 0.0};
    static const double wk[8] = {0.022935322010529, 0.063092092629979, 0.104790010322250, 0.140653259715525,
                                 0.169004726639267, 0.190350578064785, 0.204432940075298, 0.209482141084728};
    static const double wg[4] = {0.129484966168870, 0.279705391489277, 0.381830050505119, 0.417959183673469};
    const double mid = (a + b) / 2.0, half = (b - a) / 2.0;
    const double fm = f(mid);
    double kronrod = wk[7] * fm, gauss = wg[3] * fm, magnitude = wk[7] * std::abs(fm);
    for (int i = 0; i < 7; ++i) {
        const double f1 = f(mid - half * xk[i]), f2 = f(mid + half * xk[i]);
        kronrod += wk[i] * (f1 + f2);
        magnitude += wk[i] * (std::abs(f1) + std::abs(f2));
        if (i % 2 == 1) {
            gauss += wg[i / 2] * (f1 + f2);
        }
    }
    kronrod *= half;
    gauss *= half;
    magnitude *= std::abs(half);
    const double error = std::abs(kronrod - gauss);
    if (error <= tol || error <= 1e-13 * magnitude || depth >= 30) {
        return kronrod;
    }
    return adaptive_integral(f, a, mid, tol / 2.0, depth + 1) + adaptive_integral(f, mid, b, tol / 2.0, depth + 1);
}

// ∫∫ (DX − |s|)·(DY − |t|)·(D·Q)(x + s, y + t) ds dt by nested adaptive quadrature, the square
// cut into its four quadrants (and at the axes, where the density may be singular).
inline double reference_cell_integral(Operator op, const Potential& q, double x, double y, double DX, double DY,
                                      double tol) {
    auto cuts = [](double centre, double half) {
        std::vector<double> c{centre - half, centre, centre + half};
        if (centre - half < 0.0 && centre + half > 0.0 && centre != 0.0) {
            c.push_back(0.0);
        }
        std::sort(c.begin(), c.end());
        return c;
    };
    const auto xs = cuts(x, DX), ys = cuts(y, DY);
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const double ya = ys[j], yb = ys[j + 1];
            auto inner = [&](double X) {
                const double wx = DX - std::abs(X - x);
                return wx * adaptive_integral(
                                [&](double Y) { return (DY - std::abs(Y - y)) * operator_density(op, q, X, Y); },
                                ya, yb, tol * 1e-2);
            };
            sum += adaptive_integral(inner, xs[i], xs[i + 1], tol);
        }
    }
    return sum;
}

}  // namespace sheet::kernel::testing
