// The operators against brute-force adaptive cubature of the tent-weighted cell integral
//   K(a, b) = ∫∫ (DX − |s|)·(DY − |t|)·(D·Q)(x_b + s, y_a + t) ds dt
// of potentials whose radial derivatives are known in closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/kernel/cell_integrals.hpp"
#include "tests/engine/kernel/cell_test_support.hpp"

namespace sheet::kernel {
namespace {

using namespace cell_test;

constexpr int N = 8;

struct Cell {
    double DX, DY;
};

struct Case {
    const char* name;
    Potential q;
    Complex C1, C2;
};

// Both variants of an operator on one grid, from tables of phase·G.
Planes whole_grid(Operator op, const Case& c, Complex phase, Cell cell) {
    const auto [DX, DY] = cell;
    const OwnedTable far_table = make_table(c.q, far_R0(DX, DY), phase);
    const OwnedTable near_table = make_table(c.q, near_R0(DX, DY), phase);
    Planes planes(N, N);
    apply_operator(op, Variant::far, N, N, DX, DY, planes.re, planes.im, far_table.view(), phase * c.C1, phase * c.C2);
    apply_operator(op, Variant::near, N, N, DX, DY, planes.re, planes.im, near_table.view(), phase * c.C1,
                   phase * c.C2);
    return planes;
}

std::vector<double> reference_grid(Operator op, const Potential& q, Cell cell) {
    const auto [DX, DY] = cell;
    std::vector<double> ref(N * N, 0.0);
    for (int a = 1; a <= N; ++a) {
        for (int b = 1; b <= N; ++b) {
            if (!on_odd_axis(op, a, b)) {
                ref[(b - 1) * N + (a - 1)] = reference_cell_integral(op, q, (b - 1) * DX, (a - 1) * DY, DX, DY);
            }
        }
    }
    return ref;
}

// Q = √(r² + c²), c the longer cell side, keeps one sign in every operator: elementwise
// relative errors, 1e-6 off the axes, 2e-5 on the axes a = 1 and b = 1, 1e-4 in the near block;
// exact zeros on odd axes.
void check_smooth_potential(Cell cell) {
    const Complex phase(0.8, -0.6);
    const Case smooth{"sqrt(r^2 + c^2)", soft_distance(std::max(cell.DX, cell.DY)), 0.0, 0.0};
    for (Operator op : all_operators) {
        const Planes planes = whole_grid(op, smooth, phase, cell);
        const std::vector<double> ref = reference_grid(op, smooth.q, cell);
        for (int a = 1; a <= N; ++a) {
            for (int b = 1; b <= N; ++b) {
                const Complex value = planes.at(a, b);
                const Complex expected = phase * ref[planes.index(a, b)];
                SCOPED_TRACE(testing::Message() << name_of(op) << " at (" << a << ", " << b << ") in cells " << cell.DX
                                                << " x " << cell.DY);
                if (on_odd_axis(op, a, b)) {
                    EXPECT_EQ(value, Complex(0.0));
                    continue;
                }
                const double tolerance = a <= 2 && b <= 2 ? 1e-4 : (a == 1 || b == 1) ? 2e-5 : 1e-6;
                EXPECT_NEAR(std::abs(value - expected), 0.0, tolerance * std::abs(expected));
            }
        }
    }
}

TEST(CellIntegralsAgainstQuadrature, SmoothPotentialElementByElement) {
    for (Cell cell : {Cell{1.0, 0.8}, Cell{1.0, 0.25}, Cell{0.5, 1.5}}) {
        check_smooth_potential(cell);
    }
}

// Potentials with G(0) ≠ 0 (and an r·ln r term) that decay over a cell or two; their kernels
// change sign, so the far zone is measured against its largest element (1e-5); the near block
// elementwise (1e-4).
TEST(CellIntegralsAgainstQuadrature, DecayingPotentialsWithSingularConstants) {
    const Cell cell{1.0, 0.8};
    const Case cases[] = {
        {"G = exp(-r/DX)", log_singular(cell.DX, 0.0), 1.0, 0.0},
        {"G = exp(-r/2DX)(1 + r ln r / 2)", log_singular(2.0 * cell.DX, 0.5), 1.0, 0.5},
    };
    for (const Case& c : cases) {
        for (Operator op : all_operators) {
            const Planes planes = whole_grid(op, c, 1.0, cell);
            const std::vector<double> ref = reference_grid(op, c.q, cell);
            double largest = 0.0;
            for (double v : ref) {
                largest = std::max(largest, std::abs(v));
            }
            for (int a = 1; a <= N; ++a) {
                for (int b = 1; b <= N; ++b) {
                    const double expected = ref[planes.index(a, b)];
                    const double error = std::abs(planes.at(a, b).real() - expected);
                    SCOPED_TRACE(testing::Message()
                                 << c.name << " " << name_of(op) << " at (" << a << ", " << b << ")");
                    if (a <= 2 && b <= 2 && !on_odd_axis(op, a, b)) {
                        EXPECT_NEAR(error, 0.0, 1e-4 * std::abs(expected));
                    } else {
                        EXPECT_NEAR(error, 0.0, 1e-5 * largest);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace sheet::kernel
