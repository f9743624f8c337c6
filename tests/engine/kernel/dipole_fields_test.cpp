// Physical validation of the kernel step: the fields of a horizontal electric dipole in a uniform
// sheet over a layered earth, obtained from the stored kernel spectra by the FFT operator
// application, and the normal fields of electric dipoles that the same cell-integral kernels give
// when stamped at the dipole's cell, against an independent reference by direct numerical Hankel
// integration (dipole_reference.hpp).
//
// What the grid values mean. A source-plane value P (A/m) in one cell is a sheet current density
// spread over that cell: a dipole of moment p = P·DX·DY (A·m). The convolution of the kernels
// with it gives, in every receiver cell, the tent-weighted double average of the point field,
// (1/(DX·DY)²)·∫∫ (DX − |s|)·(DY − |t|)·f(x + s, y + t) ds dt: the field averaged over all pairs of
// points of the receiver cell and the source cell. The reference is averaged the same way.
//
// How the spectra give the fields of an impressed current P in a uniform sheet S = S0, through
// the operator 𝒦 = 2·S0·𝒢 + 1 (𝒢: impressed current to E) as the solver applies it (contrast
// R = 0, so that the iterate of a solve with the source weight 1/S0 is U = χ0):
//   χ0 = g + 𝒦(g), g = P/S0, 𝒦 the JS tensor (units 34, 42 / 42, 50);  E = χ0/2 − P/S0;
//   J = P;  T_x, T_y, T_z = the tensor applications of units (74, 82), (66, 74), (90, 98) to J.
// The magnetic field at the receiver level is Hx = −T_x, Hy = +T_y, Hz = +T_z: the test checks
// these signs against the reference, and that the opposite signs miss it.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "dipole_reference.hpp"
#include "engine/fft/fft_plan.hpp"
#include "engine/fft/operator_application.hpp"
#include "engine/fft/spectrum_store.hpp"
#include "engine/kernel/edip_fields.hpp"
#include "engine/kernel/kernel_grid.hpp"
#include "engine/kernel/qx_kern.hpp"

namespace {

using namespace sheet::kernel;
using namespace sheet::kernel::testing;
namespace fft = sheet::fft;
namespace hankel = sheet::hankel;

// A 32 × 24 grid of 1000 m × 800 m cells (unequal, so that x and y cannot be confused) with a
// 120 S sheet over 0.01 S/m (1.5 km), 0.1 S/m (4 km) and a 0.02 S/m half-space, period 10 s;
// the magnetic field 250 m above the surface.
constexpr int kNx = 32, kNy = 24;
constexpr float kDx = 1000.0f, kDy = 800.0f, kS0 = 120.0f, kPeriod = 10.0f, kZrecv = -250.0f;
constexpr int kSourceI = 13, kSourceJ = 10;  // the dipole's cell (x index, y index), from 1
constexpr float kDensity = 3.0f;             // P (A/m)
const Section kSection{{0.0, 1500.0, 4000.0, 0.0}, {0.0, 0.01, 0.1, 0.02}};

struct Plane {
    std::vector<float> re = std::vector<float>(kNx * kNy, 0.0f), im = std::vector<float>(kNx * kNy, 0.0f);
    cd at(int i, int j) const { return {re[(i - 1) + (j - 1) * kNx], im[(i - 1) + (j - 1) * kNx]}; }
    fft::PlaneView view() { return {re, im}; }
};

// The grid fields of one dipole: E at the sheet and the three tensor applications T.
struct EngineFields {
    Plane ex, ey, tx, ty, tz;
};

KernelModel model(double dz0) {
    KernelModel m;
    m.period = kPeriod;
    m.nx = kNx;
    m.ny = kNy;
    m.dx = kDx;
    m.dy = kDy;
    m.section = {kSection.nlayer(), kSection.dz, kSection.sigma};
    m.dz0 = dz0;
    m.zrecv = kZrecv;
    m.s0 = kS0;
    return m;
}

// The fields of one dipole of density P through the operator applications, on the spectra in `store`.
EngineFields engine_fields(const fft::FftPlan& plan, fft::SpectrumStore& store, bool along_x) {
    Plane px, py;
    (along_x ? px : py).re[(kSourceI - 1) + (kSourceJ - 1) * kNx] = kDensity;
    Plane gx = px, gy = py;  // g = w·E0 with w = 1/S
    for (Plane* g : {&gx, &gy})
        for (float& v : g->re) v /= kS0;
    fft::DoubledGrid p(plan.shape()), work(plan.shape());
    EngineFields out;
    fft::store_source_spectrum(plan, fft::Source::x, gx.view(), work, store);
    fft::store_source_spectrum(plan, fft::Source::y, gy.view(), work, store);
    fft::apply_tensor(plan, store, fft::tensor::electric_x, fft::IdentityTerm::x_source, p, work, out.ex.view());
    fft::apply_tensor(plan, store, fft::tensor::electric_y, fft::IdentityTerm::y_source, p, work, out.ey.view());
    for (std::size_t k = 0; k < out.ex.re.size(); ++k) {  // E = χ0/q − E0/S, q = 1 + S/S0 = 2
        out.ex.re[k] = out.ex.re[k] / 2 - px.re[k] / kS0;
        out.ey.re[k] = out.ey.re[k] / 2 - py.re[k] / kS0;
        out.ex.im[k] /= 2;
        out.ey.im[k] /= 2;
    }
    fft::store_source_spectrum(plan, fft::Source::x, px.view(), work, store);  // J = (S0/S)·E0
    fft::store_source_spectrum(plan, fft::Source::y, py.view(), work, store);
    fft::apply_tensor(plan, store, fft::tensor::magnetic_x, fft::IdentityTerm::none, p, work, out.tx.view());
    fft::apply_tensor(plan, store, fft::tensor::magnetic_y, fft::IdentityTerm::none, p, work, out.ty.view());
    fft::apply_tensor(plan, store, fft::tensor::vertical, fft::IdentityTerm::none, p, work, out.tz.view());
    return out;
}

// |a − b| against the reference component, with a floor of 10% of the magnitude of the field
// vector (E or H) at that cell for components that are small there (near the axes through the
// dipole, where some vanish by symmetry and single-precision rounding dominates).
double deviation(cd engine, cd reference, double field_magnitude) {
    return std::abs(engine - reference) / std::max(std::abs(reference), 0.1 * field_magnitude);
}

// The root-mean-square misfit of one component over the compared cells, relative to the
// reference's root mean square.
struct Misfit {
    double squared_error = 0, squared_reference = 0;
    void add(cd engine, cd reference) {
        squared_error += std::norm(engine - reference);
        squared_reference += std::norm(reference);
    }
    double relative() const { return std::sqrt(squared_error / squared_reference); }
};

struct Comparison {
    double ex = 0, ey = 0, hx = 0, hy = 0, hz = 0;  // worst deviation over the cells
    Misfit hx_flipped, hy_flipped, hz_flipped;      // H = +T_x, −T_y, −T_z instead
};

void compare_cell(const EngineFields& e, int i, int j, const Fields& unit_moment, Comparison& c) {
    const double moment = static_cast<double>(kDensity) * kDx * kDy;
    const cd ex = moment * unit_moment.ex, ey = moment * unit_moment.ey, hx = moment * unit_moment.hx,
             hy = moment * unit_moment.hy, hz = moment * unit_moment.hz;
    const double e_size = std::hypot(std::abs(ex), std::abs(ey));
    const double h_size = std::sqrt(std::norm(hx) + std::norm(hy) + std::norm(hz));
    c.ex = std::max(c.ex, deviation(e.ex.at(i, j), ex, e_size));
    c.ey = std::max(c.ey, deviation(e.ey.at(i, j), ey, e_size));
    c.hx = std::max(c.hx, deviation(-e.tx.at(i, j), hx, h_size));
    c.hy = std::max(c.hy, deviation(e.ty.at(i, j), hy, h_size));
    c.hz = std::max(c.hz, deviation(e.tz.at(i, j), hz, h_size));
    c.hx_flipped.add(e.tx.at(i, j), hx);
    c.hy_flipped.add(-e.ty.at(i, j), hy);
    c.hz_flipped.add(-e.tz.at(i, j), hz);
}

struct Case {
    const char* name;
    double dz0;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ElectricDipoleInUniformSheet : public ::testing::TestWithParam<Case> {};

TEST_P(ElectricDipoleInUniformSheet, MatchTheHankelIntegralReferenceThreeCellsAwayFromTheDipole) {
    const double dz0 = GetParam().dz0;
    static const hankel::HankelFilters filters;
    const fft::FftPlan plan(fft::GridShape{kNx, kNy});
    fft::MemorySpectrumStore store(plan.shape());
    qx_kern(model(dz0), filters, plan, store);
    const EngineFields along_x = engine_fields(plan, store, true);
    const EngineFields along_y = engine_fields(plan, store, false);

    const SheetOverEarth earth{kSection, 2 * 3.141592653589793 / kPeriod * 1.2566370614359173e-06, kS0, dz0, kZrecv};
    const RadialReference reference(earth, 1.99 * std::min(kDx, kDy), std::hypot(kNx * kDx, kNy * kDy));
    Comparison cx, cy;
    for (int i = 1; i <= kNx; ++i) {
        for (int j = 1; j <= kNy; ++j) {
            if (std::max(std::abs(i - kSourceI), std::abs(j - kSourceJ)) < 3) continue;
            const DipoleFields f = cell_average(reference, kS0, (i - kSourceI) * kDx, (j - kSourceJ) * kDy, kDx, kDy);
            compare_cell(along_x, i, j, f.x, cx);
            compare_cell(along_y, i, j, f.y, cy);
        }
    }
    for (const Comparison* c : {&cx, &cy}) {
        const char* dipole = c == &cx ? "dipole along x" : "dipole along y";
        EXPECT_LT(c->ex, 1e-3) << dipole;
        EXPECT_LT(c->ey, 1e-3) << dipole;
        EXPECT_LT(c->hx, 1e-3) << dipole;
        EXPECT_LT(c->hy, 1e-3) << dipole;
        EXPECT_LT(c->hz, 1e-3) << dipole;
        // With the opposite signs the misfit is twice the field: T_x is −Hx, T_y is Hy, T_z is Hz.
        EXPECT_NEAR(c->hx_flipped.relative(), 2.0, 1e-2) << dipole;
        EXPECT_NEAR(c->hy_flipped.relative(), 2.0, 1e-2) << dipole;
        EXPECT_NEAR(c->hz_flipped.relative(), 2.0, 1e-2) << dipole;
        std::printf("%s, %s: worst Ex %.1e Ey %.1e Hx %.1e Hy %.1e Hz %.1e\n", GetParam().name, dipole, c->ex, c->ey,
                    c->hx, c->hy, c->hz);
    }
}

// The grid fields of one dipole from the normal-field step of electric dipoles: the kernels
// built with the sheet's own conductance as background and stamped at the dipole's cell.
EngineFields normal_fields(const hankel::HankelFilters& filters, double dz0, bool along_x) {
    ElectricDipole d;
    d.i = kSourceI;
    d.j = kSourceJ;
    d.P[along_x ? 0 : 1] = kDensity;
    FieldPlanes e(kNx, kNy), h(kNx, kNy);
    electric_dipole_fields(filters, model(dz0), std::span(&d, 1), NormalFields::electric, e);
    electric_dipole_fields(filters, model(dz0), std::span(&d, 1), NormalFields::magnetic, h);
    EngineFields out;
    const auto copy = [](const FieldPlanes& from, FieldPlane field, float sign, Plane& to) {
        for (int i = 1; i <= kNx; ++i)
            for (int j = 1; j <= kNy; ++j) {
                const std::size_t k = static_cast<std::size_t>((i - 1) * kNy + j - 1);  // y fastest
                const std::size_t o = static_cast<std::size_t>((i - 1) + (j - 1) * kNx);
                to.re[o] = sign * from.re(field)[k];
                to.im[o] = sign * from.im(field)[k];
            }
    };
    copy(e, FieldPlane::Ex, 1.0f, out.ex);
    copy(e, FieldPlane::Ey, 1.0f, out.ey);
    copy(h, FieldPlane::Hx, -1.0f, out.tx);  // compare_cell takes Hx as −T_x
    copy(h, FieldPlane::Hy, 1.0f, out.ty);
    copy(h, FieldPlane::Hz, 1.0f, out.tz);
    return out;
}

void add_fields(DipoleFields& sum, const DipoleFields& f) {
    accumulate(sum.x, f.x, 1.0);
    accumulate(sum.y, f.y, 1.0);
}

// Three and more cells from the dipole the normal fields meet the reference as the spectra do.
// In the dipole's own cell and the cells up to two away, the reference for E is the graded cell
// average of the field without its static term plus that term's cell average in closed form,
// and for H (smooth at the receiver level) the finely divided cell average; there too the normal
// fields reach 1e-3 of each component (with the same 10 % floor; the worst, Ex of the dipole
// along x in its own row, is about 6e-4; H above the 5 m gap about 9e-4).
TEST_P(ElectricDipoleInUniformSheet, NormalFieldsMatchTheReferenceInEveryCellTheDipolesOwnIncluded) {
    const double dz0 = GetParam().dz0;
    static const hankel::HankelFilters filters;
    const EngineFields along_x = normal_fields(filters, dz0, true);
    const EngineFields along_y = normal_fields(filters, dz0, false);

    const SheetOverEarth earth{kSection, 2 * 3.141592653589793 / kPeriod * 1.2566370614359173e-06, kS0, dz0, kZrecv};
    const double smallest_radius = 10.0;
    const RadialReference far(earth, 1.99 * std::min(kDx, kDy), std::hypot(kNx * kDx, kNy * kDy));
    const RadialReference near_sheet(earth, smallest_radius, 1.01 * std::hypot(3 * kDx, 3 * kDy), 64);
    const NearRadialReference near_receiver(earth, 1.01 * std::hypot(3 * kDx, 3 * kDy), 48);
    Comparison far_x, far_y, near_x, near_y;
    for (int i = 1; i <= kNx; ++i) {
        for (int j = 1; j <= kNy; ++j) {
            const double x = (i - kSourceI) * kDx, y = (j - kSourceJ) * kDy;
            if (std::max(std::abs(i - kSourceI), std::abs(j - kSourceJ)) >= 3) {
                const DipoleFields f = cell_average(far, kS0, x, y, kDx, kDy);
                compare_cell(along_x, i, j, f.x, far_x);
                compare_cell(along_y, i, j, f.y, far_y);
                continue;
            }
            DipoleFields f = graded_cell_average(near_sheet, kS0, x, y, kDx, kDy, smallest_radius);
            add_fields(f, static_cell_average(kS0, x, y, kDx, kDy));
            const DipoleFields h = cell_average(near_receiver, kS0, x, y, kDx, kDy, 6);
            for (Fields* to : {&f.x, &f.y}) {
                const Fields& from = to == &f.x ? h.x : h.y;
                to->hx = from.hx;
                to->hy = from.hy;
                to->hz = from.hz;
            }
            compare_cell(along_x, i, j, f.x, near_x);
            compare_cell(along_y, i, j, f.y, near_y);
        }
    }
    const struct {
        const Comparison& c;
        const char* what;
        double tolerance;
    } checks[] = {{far_x, "dipole along x, far", 1e-3},
                  {far_y, "dipole along y, far", 1e-3},
                  {near_x, "dipole along x, near", 1e-3},
                  {near_y, "dipole along y, near", 1e-3}};
    for (const auto& k : checks) {
        EXPECT_LT(k.c.ex, k.tolerance) << k.what;
        EXPECT_LT(k.c.ey, k.tolerance) << k.what;
        EXPECT_LT(k.c.hx, k.tolerance) << k.what;
        EXPECT_LT(k.c.hy, k.tolerance) << k.what;
        EXPECT_LT(k.c.hz, k.tolerance) << k.what;
        std::printf("%s, %s: worst Ex %.1e Ey %.1e Hx %.1e Hy %.1e Hz %.1e\n", GetParam().name, k.what, k.c.ex, k.c.ey,
                    k.c.hx, k.c.hy, k.c.hz);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ElectricDipoleInUniformSheet,
                         ::testing::Values(Case{"thin sheet", 0.0}, Case{"5 m gap", 5.0}),
                         [](const auto& info) { return info.param.dz0 == 0.0 ? "ThinSheet" : "FiveMetreGap"; });

// Near the dipole, at a receiver level above the sheet, the point field is smooth (its scale is
// |zr|), so the near block of the magnetic kernels (lags 0 and 1) can be checked against the
// reference directly: a kernel element is (DX·DY)² times the cell average of the point field of
// a unit moment. The gap is small against |zr|, where the first-order gap terms are exact; its
// singular constants must not be those of the sheet level (they would put errors of order
// 1/DZ0 into the near block).
TEST(MagneticKernelsAtAReceiverLevel, NearBlockMatchesTheReference) {
    static const hankel::HankelFilters filters;
    for (const double dz0 : {0.0, 0.05}) {
        KernelModel m = model(dz0);
        m.nx = 4;
        m.ny = 4;
        const KernelBasis basis = kernel_basis(filters, m);
        const GridGeometry g{m.nx, m.ny, m.dx, m.dy};
        const HsKernels hs = hs_kernels(g, basis, static_tables(m.dx, m.dy));
        const HzKernels hz = hz_kernels(g, basis);
        const SheetOverEarth earth{kSection, basis.setup.omega_mu0, kS0, dz0, kZrecv};
        const NearRadialReference reference(earth, 1.01 * std::hypot(2 * kDx, 2 * kDy), 32);
        struct Element {
            const KernelGrid& kernel;
            const char* name;
            cd (*pick)(const DipoleFields&);  // the point field that the kernel integrates
        };
        const Element elements[] = {
            {hs.xx, "HSxx", [](const DipoleFields& f) { return f.x.hy; }},
            {hs.xy, "HSxy", [](const DipoleFields& f) { return f.y.hy; }},
            {hs.yy, "HSyy", [](const DipoleFields& f) { return -f.y.hx; }},
            {hz.zx, "H_zx", [](const DipoleFields& f) { return f.x.hz; }},
            {hz.zy, "H_zy", [](const DipoleFields& f) { return f.y.hz; }},
        };
        const double area2 = static_cast<double>(kDx) * kDy * kDx * kDy;
        DipoleFields averages[2][2];
        for (int a = 1; a <= 2; ++a)
            for (int b = 1; b <= 2; ++b)
                averages[a - 1][b - 1] = cell_average(reference, kS0, (b - 1) * kDx, (a - 1) * kDy, kDx, kDy, 6);
        for (const Element& e : elements) {
            double largest = 0.0;
            for (int a = 1; a <= 2; ++a)
                for (int b = 1; b <= 2; ++b)
                    largest = std::max(largest, std::abs(e.pick(averages[a - 1][b - 1])) * area2);
            for (int a = 1; a <= 2; ++a) {
                for (int b = 1; b <= 2; ++b) {
                    const std::size_t k = e.kernel.index(a, b);
                    const cd engine(e.kernel.re[k], e.kernel.im[k]);
                    const cd expected = e.pick(averages[a - 1][b - 1]) * area2;
                    EXPECT_LT(std::abs(engine - expected), 1e-5 * largest)
                        << "DZ0 " << dz0 << ", " << e.name << "(" << a << ", " << b << "): " << engine << " vs "
                        << expected;
                }
            }
        }
    }
}

}  // namespace
