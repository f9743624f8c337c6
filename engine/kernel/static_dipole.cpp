// Static dipole cell integrals in closed form.
//
// Every integrand g is a second derivative of 1/R. The tent weight turns a derivative into a
// difference: ∫ (h − |s|)·φ''(v + s) ds = φ(v + h) − 2φ(v) + φ(v − h). So the cell integral is
// the second difference in x (step DX) of the second difference in y (step DY) of a fourth
// primitive U with ∂⁴U/∂x²∂y² = g, built from logarithms (as asinh), arctangents and square roots.
//
// Near the dipole that closed form is used as it stands. Far from it, U grows like R while the
// cell integral falls like 1/R³: the nested differences would cancel about (R/DX)²·(R/DY)²
// of the leading digits. There the same integral is taken from the Taylor expansion of g about
// the offset, whose terms are the exact tent moments times derivatives of 1/R (no quadrature):
// a sum of terms that fall off like (DX/R)² and (DY/R)², with nothing to cancel.
#include "engine/kernel/static_dipole.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace sheet::kernel {
namespace detail {
namespace {

enum class Parity { Even, Odd };

// The three integrands in their own orientation; YY and YZ are XX and XZ with x and y exchanged.
enum class Form { XX, XY, XZ };

struct FormTraits {
    Parity in_x;
    Parity in_y;
    // g = ∂x^dx_order ∂y^dy_order ∂d^dz_order (1/R)
    int dx_order;
    int dy_order;
    int dz_order;
};

constexpr FormTraits traits(Form form) {
    switch (form) {
        case Form::XX:
            return {Parity::Even, Parity::Even, 2, 0, 0};
        case Form::XY:
            return {Parity::Odd, Parity::Odd, 1, 1, 0};
        case Form::XZ:
            return {Parity::Odd, Parity::Even, 1, 0, 1};
    }
    return {Parity::Even, Parity::Even, 0, 0, 0};
}

// The fourth primitive U of g at (x, y): ∂⁴U/∂x²∂y² = g, up to terms of the form
// A(x) + y·B(x) + C(y) + x·D(y), which the second differences annihilate. Each U has exactly the
// parity of its integrand in x and in y, so the mirrored offsets at the axes follow from it.
// asinh(y/√(x² + d²)) = ln(y + R) − ln √(x² + d²) keeps the logarithm free of cancellation
// for negative arguments.
double primitive(Form form, double x, double y, double d) {
    const double r = std::sqrt(x * x + y * y + d * d);
    switch (form) {
        case Form::XX:  // ∂²U/∂y² = 1/R
            return y * std::asinh(y / std::hypot(x, d)) - r;
        case Form::XY:  // ∂²U/∂x∂y = 1/R
            return x * std::asinh(y / std::hypot(x, d)) + y * std::asinh(x / std::hypot(y, d)) -
                   d * std::atan(x * y / (d * r));
        case Form::XZ:  // ∂U/∂y = −atan(xy/(dR)), the d-derivative of the XY primitive
            return -y * std::atan(x * y / (d * r)) - d * std::asinh(x / std::hypot(y, d));
    }
    return 0.0;
}

// φ(v + h) − 2φ(v) + φ(v − h); on the axis (v = 0) the mirrored point follows the parity of φ:
// 2·(φ(h) − φ(0)) for an even φ, 0 for an odd one.
template <class Function>
double second_difference(const Function& phi, double v, double h, Parity parity) {
    if (v == 0.0) return parity == Parity::Even ? 2.0 * (phi(h) - phi(0.0)) : 0.0;
    return (phi(v + h) + phi(v - h)) - 2.0 * phi(v);
}

double closed_form(Form form, double x, double y, double dx, double dy, double d) {
    const FormTraits t = traits(form);
    const auto in_y = [&](double xx) {
        return second_difference([&](double yy) { return primitive(form, xx, yy, d); }, y, dy, t.in_y);
    };
    return second_difference(in_y, x, dx, t.in_x);
}

// Far-zone expansion. With the tent moments ∫ (h − |s|)·s^j ds = 2h^(j+2)/((j+1)(j+2)), j even,
//   K = Σ_(j, k even) 2DX^(j+2)/(j+2)! · 2DY^(k+2)/(k+2)! · ∂x^j ∂y^k g(x, y).
// The expansion is used only where R ≥ kSeriesReach·√(DX² + DY²) =: kSeriesReach·H, and its
// terms are kept up to j + k = 2N, N the smallest half order with (H/R)^(2N+2) ≤ 1e-11 (at
// most kMaxHalfOrder). Measured against quad-precision closed forms, the terms left out stay
// below about 3e-12 of the scale (DX·DY)²/R³ of the element; the closed form, used inside,
// loses about 5e-12 of it for cells of aspect ratio near 1, 2e-9 at an aspect ratio of 20 and
// 1e-6 at 1000 (its differences across the short side cancel).
constexpr double kSeriesReach = 6.0;
constexpr int kMaxHalfOrder = 6;
constexpr int kMaxOrder = 2 * kMaxHalfOrder + 2;  // highest derivative order of 1/R needed

int series_half_order(double h_over_r) {
    const double ratio = h_over_r * h_over_r;
    double left_out = ratio * ratio;  // (H/R)^(2N+2) for N = 1
    int n = 1;
    while (n < kMaxHalfOrder && left_out > 1e-11) {
        left_out *= ratio;
        ++n;
    }
    return n;
}

// Taylor coefficients c(m, n, p) = ∂x^m ∂y^n ∂z^p (1/R) / (m!·n!·p!) at the unit vector u,
// p ≤ 1, up to the total order max_order, from the recurrence of the derivatives of 1/R
// (N = m + n + p):
//   N·c(m,n,p) = −(2N − 1)·(ux·c(m−1,n,p) + uy·c(m,n−1,p) + uz·c(m,n,p−1))
//                − (N − 1)·(c(m−2,n,p) + c(m,n−2,p) + c(m,n,p−2)).
class InverseDistanceTaylor {
public:
    InverseDistanceTaylor(double ux, double uy, double uz, int max_order) {
        at(0, 0, 0) = 1.0;
        for (int order = 1; order <= max_order; ++order) {
            for (int p = 0; p <= 1; ++p) {
                for (int m = 0; m <= order - p; ++m) {
                    const int n = order - p - m;
                    const double first = ux * get(m - 1, n, p) + uy * get(m, n - 1, p) + uz * get(m, n, p - 1);
                    const double second = get(m - 2, n, p) + get(m, n - 2, p);
                    at(m, n, p) = -((2 * order - 1) * first + (order - 1) * second) / order;
                }
            }
        }
    }
    double get(int m, int n, int p) const {
        if (m < 0 || n < 0 || p < 0) return 0.0;
        return c_[index(m, n, p)];
    }

private:
    static std::size_t index(int m, int n, int p) {
        return static_cast<std::size_t>((m * (kMaxOrder + 1) + n) * 2 + p);
    }
    double& at(int m, int n, int p) { return c_[index(m, n, p)]; }
    std::array<double, (kMaxOrder + 1) * (kMaxOrder + 1) * 2> c_{};
};

// 2·(j + order)!/(j + 2)!: the tent moment 2h^(j+2)/(j+2)! without its power of h, times the
// factorial that turns a Taylor coefficient of order j + order into a derivative.
double moment_factor(int j, int order) {
    double f = 2.0;
    for (int i = j + order + 1; i <= j + 2; ++i) f /= i;
    return f;
}

double far_series(Form form, double x, double y, double dx, double dy, double d) {
    const FormTraits t = traits(form);
    const double r = std::sqrt(x * x + y * y + d * d);
    const int half_order = series_half_order(std::hypot(dx, dy) / r);
    const InverseDistanceTaylor c(x / r, y / r, d / r, 2 * half_order + 2);
    const double qx = (dx / r) * (dx / r);
    const double qy = (dy / r) * (dy / r);
    double sum = 0.0;
    double x_power = 1.0;  // (DX/R)^j
    for (int j = 0; j <= 2 * half_order; j += 2) {
        double row = 0.0;
        double y_power = 1.0;  // (DY/R)^k
        for (int k = 0; k <= 2 * half_order - j; k += 2) {
            row += moment_factor(k, t.dy_order) * y_power * c.get(j + t.dx_order, k + t.dy_order, t.dz_order);
            y_power *= qy;
        }
        sum += moment_factor(j, t.dx_order) * x_power * row;
        x_power *= qx;
    }
    const double area = dx * dy;
    return area * area / (r * r * r) * sum;
}

double form_integral(Form form, double x, double y, double dx, double dy, double d) {
    const FormTraits t = traits(form);
    if ((x == 0.0 && t.in_x == Parity::Odd) || (y == 0.0 && t.in_y == Parity::Odd)) return 0.0;
    const double r = std::sqrt(x * x + y * y + d * d);
    if (r >= kSeriesReach * std::hypot(dx, dy)) return far_series(form, x, y, dx, dy, d);
    return closed_form(form, x, y, dx, dy, d);
}

void check_arguments(int nx, int ny, double dx, double dy, double d, std::span<float> plane) {
    if (nx < 1 || ny < 1 || !(dx > 0.0) || !(dy > 0.0) || !std::isfinite(dx) || !std::isfinite(dy) || d == 0.0 ||
        !std::isfinite(d))
        throw std::invalid_argument("static dipole plane: bad grid or zero vertical offset");
    if (plane.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        throw std::invalid_argument("static dipole plane: output plane too small");
}

void fill_plane(StaticTerm term, int nx, int ny, double dx, double dy, double d, std::span<float> plane) {
    check_arguments(nx, ny, dx, dy, d, plane);
    const auto rows = static_cast<std::size_t>(ny);
    for (int b = 1; b <= nx; ++b) {
        for (int a = 1; a <= ny; ++a) {
            const double value = static_cell_integral(term, (b - 1) * dx, (a - 1) * dy, dx, dy, d);
            plane[static_cast<std::size_t>(a - 1) + static_cast<std::size_t>(b - 1) * rows] = static_cast<float>(value);
        }
    }
}

}  // namespace

double static_cell_integral(StaticTerm term, double x, double y, double dx, double dy, double d) {
    switch (term) {
        case StaticTerm::XX:
            return form_integral(Form::XX, x, y, dx, dy, d);
        case StaticTerm::XY:
            return form_integral(Form::XY, x, y, dx, dy, d);
        case StaticTerm::YY:
            return form_integral(Form::XX, y, x, dy, dx, d);
        case StaticTerm::XZ:
            return form_integral(Form::XZ, x, y, dx, dy, d);
        case StaticTerm::YZ:
            return form_integral(Form::XZ, y, x, dy, dx, d);
    }
    return 0.0;
}

}  // namespace detail

void XXs(int nx, int ny, double dx, double dy, double d, std::span<float> plane) {
    detail::fill_plane(detail::StaticTerm::XX, nx, ny, dx, dy, d, plane);
}

void XYs(int nx, int ny, double dx, double dy, double d, std::span<float> plane) {
    detail::fill_plane(detail::StaticTerm::XY, nx, ny, dx, dy, d, plane);
}

void YYs(int nx, int ny, double dx, double dy, double d, std::span<float> plane) {
    detail::fill_plane(detail::StaticTerm::YY, nx, ny, dx, dy, d, plane);
}

void XZs(int nx, int ny, double dx, double dy, double d, std::span<float> plane) {
    detail::fill_plane(detail::StaticTerm::XZ, nx, ny, dx, dy, d, plane);
}

void YZs(int nx, int ny, double dx, double dy, double d, std::span<float> plane) {
    detail::fill_plane(detail::StaticTerm::YZ, nx, ny, dx, dy, d, plane);
}

}  // namespace sheet::kernel
