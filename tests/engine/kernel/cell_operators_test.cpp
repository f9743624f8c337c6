// The cell-integral operators: closed forms for polynomial potentials, the worked examples,
// the zones each variant writes, complex tables and argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/kernel/cell_integrals.hpp"
#include "engine/kernel/cell_primitive.hpp"
#include "tests/engine/kernel/cell_test_support.hpp"

namespace sheet::kernel {
namespace {

using namespace cell_test;

constexpr double DX = 0.5, DY = 0.4;

Potential power_potential(int p) {  // G = r^p
    return {[p](double r) { return std::pow(r, p); }, [p](double r) { return p * std::pow(r, p - 1); },
            [p](double r) { return p * (p - 1) * std::pow(r, p - 2); }};
}

// ∫∫ Λx·Λy·D·Q at (x, y) for Q = r²/2 (G = r) and Q = r⁴/4 (G = r³), where D·Q is a polynomial:
// ∫ Λ(s) ds = w², ∫ Λ(s)·s² ds = w⁴/6, odd moments vanish.
double polynomial_cell_integral(Operator op, int p, double x, double y) {
    const double area2 = DX * DX * DY * DY;
    if (p == 1) {
        return op == Operator::xx || op == Operator::yy ? area2 : 0.0;
    }
    switch (op) {  // Q_xx = 3x² + y², Q_xy = 2xy, −∂x ΔQ = −8x
        case Operator::xx:
            return area2 * (3 * x * x + y * y) + std::pow(DX, 4) * DY * DY / 2 + DX * DX * std::pow(DY, 4) / 6;
        case Operator::yy:
            return area2 * (3 * y * y + x * x) + std::pow(DY, 4) * DX * DX / 2 + DY * DY * std::pow(DX, 4) / 6;
        case Operator::xy:
            return 2 * x * y * area2;
        case Operator::x:
            return -8 * x * area2;
        case Operator::y:
            return -8 * y * area2;
    }
    return 0.0;
}

TEST(CellOperators, PolynomialPotentialsOverTheWholeGrid) {
    const int NX = 6, NY = 5;
    for (int p : {1, 3}) {
        const Potential q = power_potential(p);
        const OwnedTable far_table = make_table(q, far_R0(DX, DY));
        const OwnedTable near_table = make_table(q, near_R0(DX, DY));
        for (Operator op : all_operators) {
            Planes planes(NX, NY);
            apply_operator(op, Variant::far, NX, NY, DX, DY, planes.re, planes.im, far_table.view());
            apply_operator(op, Variant::near, NX, NY, DX, DY, planes.re, planes.im, near_table.view());
            for (int a = 1; a <= NY; ++a) {
                for (int b = 1; b <= NX; ++b) {
                    const double x = (b - 1) * DX, y = (a - 1) * DY;
                    const double expected = polynomial_cell_integral(op, p, x, y);
                    // Relative to the kernel's scale around the element. The logarithmic
                    // interpolant of the far zone holds r³ only to a few 1e-6.
                    const double scale =
                        DX * DX * DY * DY * (p == 1 ? 1.0 : 3 * (x + DX) * (x + DX) + 3 * (y + DY) * (y + DY));
                    const bool far_cubic = p == 3 && (a >= 3 || b >= 3);
                    EXPECT_NEAR(planes.at(a, b).real(), expected, (far_cubic ? 1e-5 : 1e-6) * scale)
                        << name_of(op) << " G = r^" << p << " at (" << a << ", " << b << ")";
                    EXPECT_EQ(planes.at(a, b).imag(), 0.0f);
                }
            }
        }
    }
}

TEST(CellOperators, WorkedExamples) {
    const Potential cube = power_potential(3);
    const OwnedTable near_table = make_table(cube, near_R0(DX, DY));
    auto near = [&](Operator op) {
        Planes planes(3, 3);
        apply_operator(op, Variant::near, 3, 3, DX, DY, planes.re, planes.im, near_table.view());
        return planes;
    };
    EXPECT_NEAR(near(Operator::xx).at(1, 1).real(), 0.0060667, 1e-7);
    EXPECT_NEAR(near(Operator::x).at(1, 2).real(), -0.16, 1e-7);
    EXPECT_NEAR(near(Operator::x).at(2, 2).real(), -0.16, 1e-7);
    EXPECT_NEAR(near(Operator::xy).at(2, 2).real(), 0.016, 1e-8);

    // Cell primitive of the far XY for G = r on [1.0, 1.5] × [0.8, 1.2]: 0.2·1.845 − 0.2596667.
    const OwnedTable far_linear = make_table(power_potential(1), far_R0(DX, DY));
    const detail::RadialInterpolant g(far_linear.view(), detail::Form::logarithmic);
    EXPECT_NEAR(detail::cell_primitive(g, 1.0, 0.8, DX, DY).real(), 0.1093333, 1e-7);
}

// Each variant writes its zone and the zeros of its odd axes, nothing else.
TEST(CellOperators, VariantsWriteDisjointZones) {
    const float untouched = 777.0f;
    const Potential q = soft_distance(DX);
    const OwnedTable far_table = make_table(q, far_R0(DX, DY));
    const OwnedTable near_table = make_table(q, near_R0(DX, DY));
    const std::pair<int, int> shapes[] = {{6, 5}, {5, 6}, {2, 2}, {1, 1}, {1, 4}, {4, 1}, {3, 2}};
    for (auto [NX, NY] : shapes) {
        for (Operator op : all_operators) {
            for (Variant variant : {Variant::far, Variant::near}) {
                Planes planes(NX, NY, untouched);
                const OwnedTable& table = variant == Variant::far ? far_table : near_table;
                apply_operator(op, variant, NX, NY, DX, DY, planes.re, planes.im, table.view(), 0.3, -0.2);
                for (int a = 1; a <= NY; ++a) {
                    for (int b = 1; b <= NX; ++b) {
                        const bool near_block = a <= 2 && b <= 2;
                        const bool far_xy_zero = variant == Variant::far && op == Operator::xy && on_odd_axis(op, a, b);
                        const bool written = (variant == Variant::near) == near_block || far_xy_zero;
                        const Complex v = planes.at(a, b);
                        SCOPED_TRACE(testing::Message() << name_of(op) << (variant == Variant::far ? " far" : " near")
                                                        << " " << NX << "x" << NY << " at (" << a << ", " << b << ")");
                        if (!written) {
                            EXPECT_EQ(v, Complex(untouched, untouched));
                        } else if (on_odd_axis(op, a, b)) {
                            EXPECT_EQ(v, Complex(0.0));
                        } else {
                            EXPECT_NE(v.real(), untouched);
                            EXPECT_NE(v.real(), 0.0f);
                        }
                    }
                }
            }
        }
    }
}

// Real and imaginary parts follow the same rules: a table times a phase gives elements times it.
TEST(CellOperators, ComplexTablesActOnBothParts) {
    const int NX = 5, NY = 4;
    const Complex phase(0.6, -0.8);
    const Potential q = log_singular(1.0, 0.5);
    for (Variant variant : {Variant::far, Variant::near}) {
        const double R0 = variant == Variant::far ? far_R0(DX, DY) : near_R0(DX, DY);
        const OwnedTable plain = make_table(q, R0);
        const OwnedTable turned = make_table(q, R0, phase);
        for (Operator op : all_operators) {
            Planes p1(NX, NY), p2(NX, NY);
            apply_operator(op, variant, NX, NY, DX, DY, p1.re, p1.im, plain.view(), 1.0, 0.5);
            apply_operator(op, variant, NX, NY, DX, DY, p2.re, p2.im, turned.view(), phase, 0.5 * phase);
            for (std::size_t k = 0; k < p1.re.size(); ++k) {
                EXPECT_NEAR(std::abs(Complex(p2.re[k], p2.im[k]) - phase * double(p1.re[k])), 0.0,
                            1e-6 * std::abs(p1.re[k]) + 1e-12)
                    << name_of(op) << " word " << k;
            }
        }
    }
}

TEST(CellOperators, RejectPlanesThatDoNotFitTheGrid) {
    const OwnedTable table = make_table(soft_distance(DX), far_R0(DX, DY));
    Planes planes(4, 4);
    std::vector<float> short_plane(15);
    for (Operator op : all_operators) {
        for (Variant variant : {Variant::far, Variant::near}) {
            EXPECT_THROW(apply_operator(op, variant, 4, 4, DX, DY, short_plane, planes.im, table.view()),
                         std::invalid_argument);
            EXPECT_THROW(apply_operator(op, variant, 0, 4, DX, DY, planes.re, planes.im, table.view()),
                         std::invalid_argument);
            EXPECT_THROW(apply_operator(op, variant, 4, 4, 0.0, DY, planes.re, planes.im, table.view()),
                         std::invalid_argument);
        }
    }
}

// A grid whose diagonal lies a little beyond the last radius (admitted by the table-size check)
// is served by the last interval instead of reading past the table.
TEST(CellOperators, GridReachingBeyondTheLastRadius) {
    OwnedTable table = make_table(soft_distance(1.0), 1.0);
    table.r.resize(20);  // last radius e^(19h) ≈ 2.98; the grid's diagonal is 4·√2
    table.G.resize(20);
    table.DG.resize(20);
    for (Operator op : all_operators) {
        Planes planes(4, 4);
        apply_operator(op, Variant::far, 4, 4, 1.0, 1.0, planes.re, planes.im, table.view());
        for (float v : planes.re) {
            EXPECT_TRUE(std::isfinite(v)) << name_of(op);
        }
    }
}

}  // namespace
}  // namespace sheet::kernel
