#include "engine/kernel/static_corrections.hpp"

#include <cmath>

namespace sheet::kernel {
namespace {

// The corner values L(p, q) = ln(|corner| / cell diagonal) and A(p, q) = atan2(Y, X) at the
// corner X = p·DX, Y = q·DY, p, q ∈ {−1, 0, 1, 2}; both are 0 at the origin.
class Corners {
public:
    Corners(double dx, double dy) : dx_(dx), dy_(dy), diagonal_(std::hypot(dx, dy)) {}

    double L(int p, int q) const {
        if (p == 0 && q == 0) return 0.0;
        return std::log(std::hypot(p * dx_, q * dy_) / diagonal_);
    }
    double A(int p, int q) const {
        if (p == 0 && q == 0) return 0.0;
        return std::atan2(q * dy_, p * dx_);
    }

    // The primitives at the node x = s·DX, y = t·DY, s, t ∈ {0, 1, 2}, d = (x² − y²)/2.
    double U(int s, int t) const {
        const double x = s * dx_, y = t * dy_, d = 0.5 * (x * x - y * y);
        return x * y * (A(s, t) - A(s, t - 1)) + (0.5 * dy_ * dy_ + d) * L(s, t - 1) - d * L(s, t);
    }
    double V(int s, int t) const {
        const double x = s * dx_, y = t * dy_, d = 0.5 * (x * x - y * y);
        return d * L(s, t) - (d - 0.5 * dx_ * dx_) * L(s - 1, t) - x * y * (A(s, t) - A(s - 1, t));
    }
    double W(int s, int t) const {
        const double x = s * dx_, y = t * dy_, d = 0.5 * (x * x - y * y);
        return x * y * L(s, t) + d * A(s, t);
    }

private:
    double dx_, dy_, diagonal_;
};

}  // namespace

StaticTables static_tables(double dx, double dy) {
    const Corners c(dx, dy);
    StaticTables t;
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 1; ++j) {
            t.TA[i][j] = (c.U(i + 1, j + 1) - 2 * c.U(i, j + 1) + c.U(1 - i, j + 1)) +
                         (c.U(i + 1, 1 - j) - 2 * c.U(i, 1 - j) + c.U(1 - i, 1 - j));
            t.TB[i][j] = (c.V(i + 1, j + 1) - 2 * c.V(i + 1, j) + c.V(i + 1, 1 - j)) +
                         (c.V(1 - i, j + 1) - 2 * c.V(1 - i, j) + c.V(1 - i, 1 - j));
        }
    }
    t.TC[1][1] = 4 * c.W(1, 1) + c.W(0, 0) + c.W(0, 2) + c.W(2, 0) + c.W(2, 2) -
                 2 * (c.W(0, 1) + c.W(1, 0) + c.W(1, 2) + c.W(2, 1));
    return t;
}

}  // namespace sheet::kernel
