#include "engine/kernel/cell_primitive.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sheet::kernel::detail {
namespace {

// Pieces per cell side: the side divided by 1/32 of the near corner's distance. The patch's error
// falls with the fourth power of the piece size; 1/32 keeps XY near 3e-7 relative.
constexpr double pieces_per_distance = 32.0;
constexpr int most_pieces = 64;

int pieces(double side, double distance) {
    const double wanted = std::ceil(pieces_per_distance * side / distance);
    return static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(most_pieces)));
}

}  // namespace

Complex patch_integral(double a, double b, const Complex (&f)[4], const Complex (&fx)[4], const Complex (&fy)[4]) {
    // Trapezoid weights for f with the end corrections of the cubic Hermite rule in each
    // direction; exact on the patch's 12 terms.
    return (a * b / 4.0) * (f[0] + f[1] + f[2] + f[3]) + (a * a * b / 24.0) * (fx[0] - fx[1] + fx[2] - fx[3]) +
           (a * b * b / 24.0) * (fy[0] + fy[1] - fy[2] - fy[3]);
}

Complex cell_primitive(const RadialInterpolant& g, double x0, double y0, double DX, double DY) {
    const double x1 = x0 + DX;
    const double y1 = y0 + DY;
    const double r_far = std::sqrt(x1 * x1 + y1 * y1);
    const double r_near = std::sqrt(x0 * x0 + y0 * y0);
    const int nx = pieces(DX, r_near);
    const int ny = pieces(DY, r_near);
    const double a = DX / nx;
    const double b = DY / ny;

    // Integrand Q(r_far) − Q(r) and its gradient −(x/r)·G, −(y/r)·G at the piece corners.
    const std::size_t nodes = static_cast<std::size_t>(nx + 1) * (ny + 1);
    std::vector<Complex> f(nodes), fx(nodes), fy(nodes);
    for (int j = 0; j <= ny; ++j) {
        const double y = j == ny ? y1 : y0 + j * b;
        for (int i = 0; i <= nx; ++i) {
            const double x = i == nx ? x1 : x0 + i * a;
            const double r = std::sqrt(x * x + y * y);
            const std::size_t k = static_cast<std::size_t>(j) * (nx + 1) + i;
            const Complex G = g.at(r).value;
            f[k] = g.integral(r, r_far);
            fx[k] = -(x / r) * G;
            fy[k] = -(y / r) * G;
        }
    }
    Complex sum = 0.0;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const std::size_t k00 = static_cast<std::size_t>(j) * (nx + 1) + i;
            const std::size_t k10 = k00 + 1;
            const std::size_t k01 = k00 + nx + 1;
            const std::size_t k11 = k01 + 1;
            const Complex pf[4] = {f[k00], f[k10], f[k01], f[k11]};
            const Complex px[4] = {fx[k00], fx[k10], fx[k01], fx[k11]};
            const Complex py[4] = {fy[k00], fy[k10], fy[k01], fy[k11]};
            sum += patch_integral(a, b, pf, px, py);
        }
    }
    return sum;
}

}  // namespace sheet::kernel::detail
