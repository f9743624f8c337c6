// Transfer functions and polarization diagrams at a point, from fields of two polarizations
// built in the test: a uniform sheet over a layered earth, a half-space under a negligible sheet,
// a rotated 2-D structure, and polarizations whose horizontal magnetic fields are parallel.
#include "diagram/point_transfer.hpp"
#include "diagram/resistivity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

using namespace sheet::diagram;
using CD = std::complex<double>;

constexpr double kPi = std::numbers::pi;
constexpr double kMu0 = 4e-7 * kPi;

Complex to_float(CD w) { return {static_cast<float>(w.real()), static_cast<float>(w.imag())}; }
CD to_double(Complex w) { return {w.real(), w.imag()}; }
double radians(double degrees) { return degrees * kPi / 180.0; }

// Phase in degrees in [0, 360), in double precision.
double phase_of(CD w) {
    const double deg = std::arg(w) * 180.0 / kPi;
    return deg < 0.0 ? deg + 360.0 : deg;
}

// ---- a layered earth, from the classical impedance recursion (time factor e^(−iωt)) -----------

struct Layer {
    double thickness;
    double sigma;
};

// The impedance seen from the underside of the sheet: layers over a basement half-space, under a
// non-conducting gap.
CD earth_impedance(double period, double gap, const std::vector<Layer>& layers, double basement) {
    const CD minus_i_omega_mu0(0.0, -2.0 * kPi / period * kMu0);
    auto intrinsic = [&](double sigma) { return std::sqrt(minus_i_omega_mu0 / sigma); };
    CD z = intrinsic(basement);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        const CD zeta = intrinsic(layer->sigma);
        const CD k = std::sqrt(minus_i_omega_mu0 * layer->sigma);
        const CD t = std::tanh(k * layer->thickness);
        z = zeta * (z + zeta * t) / (zeta + z * t);
    }
    return z + minus_i_omega_mu0 * gap;
}

CD sheet_impedance(CD z, double s) { return z / (1.0 + s * z); }

// The plane-wave field just above a uniform sheet:
// H = a·(−sin φ, cos φ, 0), E = a·Zs·(cos φ, sin φ).
PolarizationFields plane_wave(CD zs, double phi_degrees, CD a, double s) {
    const double c = std::cos(radians(phi_degrees));
    const double sn = std::sin(radians(phi_degrees));
    return {static_cast<float>(s), to_float(a * zs * c), to_float(a * zs * sn),
            to_float(-a * sn),     to_float(a * c),      Complex()};
}

// ---- tensors written out as matrices -------------------------------------------------------

using Matrix = std::array<std::array<CD, 2>, 2>;

// R·A·Rᵀ with R = [[cos φ, sin φ], [−sin φ, cos φ]]: the tensor in axes turned by φ.
Matrix rotated(const Matrix& a, double phi_degrees) {
    const double c = std::cos(radians(phi_degrees));
    const double s = std::sin(radians(phi_degrees));
    const Matrix r{{{c, s}, {-s, c}}};
    Matrix out{};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            for (int k = 0; k < 2; ++k) {
                for (int l = 0; l < 2; ++l) {
                    out[i][j] += r[i][k] * a[k][l] * r[j][l];
                }
            }
        }
    }
    return out;
}

void expect_close(Complex actual, CD expected, double tolerance) {
    EXPECT_LE(std::abs(to_double(actual) - expected), tolerance) << actual << " vs " << expected;
}

double direction(std::size_t m) { return 15.0 * static_cast<double>(m); }

const TransferSwitches kAllSwitches{true, false, true, true, true};

// ---- a uniform sheet over a 1-D earth ------------------------------------------------------

// Fields of two arbitrary polarizations (angles 20° and 110°, complex amplitudes), also at the
// scale of dipole-run fields, where |Den|² would leave the float range.
TEST(UniformSheet, OneDimensionalImpedanceAboveAndBelowTheSheet) {
    const double period = 100.0;
    const double s = 500.0;
    const CD z = earth_impedance(period, 300.0, {{2000.0, 0.01}, {10000.0, 0.001}}, 0.1);
    const CD zs = sheet_impedance(z, s);
    const DirectionTables dirs = make_direction_tables();
    const float wm = omega_mu0(static_cast<float>(period));

    for (const double scale : {1.0, 1e-18}) {
        SCOPED_TRACE(testing::Message() << "field scale " << scale);
        const PointFields stored{plane_wave(zs, 20.0, scale * CD(1.0, 0.3), s),
                                 plane_wave(zs, 110.0, scale * CD(-0.4, 0.8), s)};

        // The stored field lies just above the sheet: Z is that of the sheet over the earth.
        const PointResult above = transfer_functions(stored, stored, kAllSwitches, dirs, wm);
        const double tol = 1e-5 * std::abs(zs);
        const Tensor2& za = above.impedance->value;
        EXPECT_FALSE(za.singular);
        expect_close(za.xx, 0.0, tol);
        expect_close(za.yy, 0.0, tol);
        expect_close(za.xy, zs, tol);
        expect_close(za.yx, -zs, tol);
        const Vector2& v = above.tipper->value;
        EXPECT_EQ(std::abs(v.x) + std::abs(v.y), 0.0F);
        const TensorDiagram& zd = above.impedance->diagram;
        for (std::size_t m = 0; m < kDirections; ++m) {
            EXPECT_NEAR(zd.main.mod[m], std::abs(zs), tol);
            EXPECT_NEAR(zd.main.arg[m], phase_of(zs), 1e-3);
            EXPECT_NEAR(zd.adnl.mod[m], 0.0, tol);
            EXPECT_EQ(above.tipper->diagram.mod[m], 0.0F);
        }
        // Relative to itself as base point, V0 is the unit tensor.
        const TensorResult& v0 = *above.base_tensor;
        expect_close(v0.value.xx, 1.0, 1e-5);
        expect_close(v0.value.xy, 0.0, 1e-5);
        expect_close(v0.value.yx, 0.0, 1e-5);
        expect_close(v0.value.yy, 1.0, 1e-5);
        EXPECT_NEAR(v0.diagram.main.mod[5], 1.0, 1e-5);
        EXPECT_NEAR(v0.diagram.adnl.mod[5], 0.0, 1e-5);

        // A name ending in s carries H across the sheet current: Z is the earth's below the
        // sheet, and the field above relative to the field below is (1 + S·Z)·I.
        const PointFields below = fields_for_transfer(stored, "SHEET-BASE         s");
        const PointResult under = transfer_functions(below, below, kAllSwitches, dirs, wm);
        const double tol_z = 1e-5 * std::abs(z);
        expect_close(under.impedance->value.xy, z, tol_z);
        expect_close(under.impedance->value.yx, -z, tol_z);
        expect_close(under.impedance->value.xx, 0.0, tol_z);
        const Tensor2 across = transfer_functions(stored, below, kAllSwitches, dirs, wm).base_tensor->value;
        const double tol_v = 1e-5 * std::abs(1.0 + s * z);
        expect_close(across.xx, 1.0 + s * z, tol_v);
        expect_close(across.yy, 1.0 + s * z, tol_v);
        expect_close(across.xy, 0.0, tol_v);
    }
}

TEST(UniformHalfSpace, ApparentResistivityUnderANegligibleSheet) {
    struct Case {
        double period;
        double sigma;
    };
    const Case cases[] = {{0.01, 0.1}, {1.0, 0.01}, {100.0, 1.0}, {1e4, 1e-3}};
    const DirectionTables dirs = make_direction_tables();
    const TransferSwitches resistivity{true, true, false, false, false};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "T=" << c.period << " sigma=" << c.sigma);
        const double s = 1e-6;
        const CD zs = sheet_impedance(earth_impedance(c.period, 0.0, {}, c.sigma), s);
        const PointFields fields{plane_wave(zs, 0.0, 1.0, s), plane_wave(zs, 90.0, 1.0, s)};
        const float period = static_cast<float>(c.period);
        const PointResult r = transfer_functions(fields, fields, resistivity, dirs, omega_mu0(period));
        const double rho = 1.0 / c.sigma;
        for (std::size_t m = 0; m < kDirections; ++m) {
            EXPECT_NEAR(r.impedance->diagram.main.mod[m], rho, 2e-5 * rho);
            EXPECT_NEAR(r.impedance->diagram.main.arg[m], 315.0, 1e-3);
            EXPECT_NEAR(r.impedance->diagram.adnl.mod[m], 0.0, 1e-8 * rho);
        }
        const NormalSummary summary = normal_summary(to_float(zs), period);
        EXPECT_NEAR(summary.rho_app, rho, 2e-5 * rho);
        const double lambda0 = std::abs(zs) / (2.0 * kPi / c.period * kMu0);
        EXPECT_NEAR(summary.lambda0_modulus, lambda0, 2e-5 * lambda0);
    }
}

// ---- a 2-D structure with strike 30° off the x axis ----------------------------------------

// In strike axes Zxy = Z_TE, Zyx = −Z_TM, Zxx = Zyy = 0 and the tipper is (0, T). Measured in
// axes turned by −30°, the diagrams peak and vanish on the strike directions (30° and 120°).
TEST(Rotated2D, DiagramExtremesLieOnTheStrikeDirections) {
    const double strike = 30.0;
    const CD z_te(2.0e-3, -1.5e-3);
    const CD z_tm(0.5e-3, -0.6e-3);
    const CD tipper(0.2, 0.05);
    const Matrix z_measured = rotated(Matrix{{{0.0, z_te}, {-z_tm, 0.0}}}, -strike);
    const double c0 = std::cos(radians(strike));
    const double s0 = std::sin(radians(strike));
    const std::array<CD, 2> v_measured{-s0 * tipper, c0 * tipper};

    const std::array<std::array<CD, 2>, 2> h{{{CD(1.0, 0.0), CD(0.2, 0.1)}, {CD(-0.3, 0.2), CD(1.0, -0.1)}}};
    PointFields fields{};
    for (std::size_t k = 0; k < 2; ++k) {
        const CD hx = h[k][0];
        const CD hy = h[k][1];
        fields[k] = {0.0F,
                     to_float(z_measured[0][0] * hx + z_measured[0][1] * hy),
                     to_float(z_measured[1][0] * hx + z_measured[1][1] * hy),
                     to_float(hx),
                     to_float(hy),
                     to_float(v_measured[0] * hx + v_measured[1] * hy)};
    }
    const TransferSwitches switches{true, false, true, false, false};
    const PointResult r = transfer_functions(fields, fields, switches, make_direction_tables(), 1.0F);
    const TensorDiagram& zd = r.impedance->diagram;
    const Diagram& vd = r.tipper->diagram;

    const double tol = 2e-5 * std::abs(z_te);
    auto index_of = [](auto it, const DirectionRow& row) { return std::distance(row.begin(), it); };
    EXPECT_EQ(index_of(std::max_element(zd.main.mod.begin(), zd.main.mod.end()), zd.main.mod), 2);
    EXPECT_EQ(index_of(std::min_element(zd.main.mod.begin(), zd.main.mod.end()), zd.main.mod), 8);
    EXPECT_NEAR(zd.main.mod[2], std::abs(z_te), tol);
    EXPECT_NEAR(zd.main.mod[8], std::abs(z_tm), tol);
    EXPECT_NEAR(zd.main.arg[2], phase_of(z_te), 1e-3);
    EXPECT_NEAR(zd.main.arg[8], phase_of(z_tm), 1e-3);
    EXPECT_NEAR(zd.adnl.mod[2], 0.0, tol);
    EXPECT_NEAR(zd.adnl.mod[8], 0.0, tol);
    EXPECT_NEAR(vd.mod[2], 0.0, 1e-6);
    EXPECT_NEAR(vd.mod[8], std::abs(tipper), 1e-6);
    EXPECT_EQ(index_of(std::max_element(vd.mod.begin(), vd.mod.end()), vd.mod), 8);

    // Main = Z′xy and Adnl = −Z′xx of the tensor turned to each direction.
    for (std::size_t m = 0; m < kDirections; ++m) {
        const Matrix zr = rotated(z_measured, direction(m));
        EXPECT_NEAR(zd.main.mod[m], std::abs(zr[0][1]), tol);
        EXPECT_NEAR(zd.adnl.mod[m], std::abs(zr[0][0]), tol);
    }
}

// For V0 the diagrams are the diagonal V0′xx and the off-diagonal V0′xy of the turned tensor.
TEST(PdTensor, BaseTensorDiagramsAreTheTurnedElements) {
    const Matrix v{{{CD(1.1, 0.1), CD(0.2, -0.05)}, {CD(-0.1, 0.3), CD(0.9, -0.2)}}};
    const TensorDiagram d =
        PD_TENSOR(make_direction_tables(), to_float(v[0][0]), to_float(v[0][1]), to_float(v[1][0]), to_float(v[1][1]));
    for (std::size_t m = 0; m < kDirections; ++m) {
        SCOPED_TRACE(testing::Message() << direction(m) << " degrees");
        const Matrix vr = rotated(v, direction(m));
        EXPECT_NEAR(d.main.mod[m], std::abs(vr[0][0]), 2e-6);
        EXPECT_NEAR(d.main.arg[m], phase_of(vr[0][0]), 2e-4);
        EXPECT_NEAR(d.adnl.mod[m], std::abs(vr[0][1]), 2e-6);
        EXPECT_NEAR(d.adnl.arg[m], phase_of(vr[0][1]), 2e-3);
    }
}

// ---- singular pairs --------------------------------------------------------------------------

void expect_marked(const Tensor2& t) {
    EXPECT_TRUE(t.singular);
    EXPECT_EQ(std::abs(t.xx) + std::abs(t.xy) + std::abs(t.yx) + std::abs(t.yy), 0.0F);
}

void expect_finite(const Diagram& d) {
    for (std::size_t m = 0; m < kDirections; ++m) {
        EXPECT_TRUE(std::isfinite(d.mod[m]) && std::isfinite(d.arg[m]));
    }
}

TEST(SingularPair, ParallelMagneticFieldsAreMarkedAndFinite) {
    const PolarizationFields p1{10.0F, {1e-3F, 2e-4F}, {-3e-4F, 1e-3F}, {0.3F, -0.1F}, {0.9F, 0.2F}, {0.05F, 0.01F}};
    auto scaled = [](PolarizationFields f, Complex a) {
        for (Complex* c : {&f.ex, &f.ey, &f.hx, &f.hy, &f.hz}) {
            *c *= a;
        }
        return f;
    };
    PolarizationFields no_h = p1;
    no_h.hx = no_h.hy = Complex();
    struct Case {
        const char* what;
        PointFields fields;
    };
    const Case cases[] = {
        {"the same field twice", {p1, p1}},
        {"parallel fields, rounded", {p1, scaled(p1, {-0.37F, 1.3F})}},
        {"no horizontal magnetic field", {no_h, no_h}},
    };
    const TransferSwitches all_with_resistivity{true, true, true, true, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PointResult r =
            transfer_functions(c.fields, c.fields, all_with_resistivity, make_direction_tables(), omega_mu0(10.0F));
        expect_marked(r.impedance->value);
        expect_marked(r.base_tensor->value);
        for (const VectorResult* v : {&*r.tipper, &*r.base_tipper}) {
            EXPECT_TRUE(v->value.singular);
            EXPECT_EQ(std::abs(v->value.x) + std::abs(v->value.y), 0.0F);
            expect_finite(v->diagram);
        }
        for (const TensorResult* t : {&*r.impedance, &*r.base_tensor}) {
            expect_finite(t->diagram.main);
            expect_finite(t->diagram.adnl);
        }
    }
}

TEST(BaseSideCorrection, OnlyTheTwentiethCharacterDecides) {
    struct Case {
        std::string_view name;
        bool corrected;
    };
    const Case cases[] = {
        {"SITE-17            s", true},
        {"SITE-17            S", true},
        {"SITE-17s            ", false},
        {"SITE-17            x", false},
        {"SITES", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(takes_base_side_correction(c.name), c.corrected) << '"' << c.name << '"';
    }
}

}  // namespace
