// Kernel grid construction: what the grid construction adds to the cell integrals (the static
// terms of the near block at their offsets, the doubling, the self element, the sign of H_zy),
// and the order and shape of the kernel-file writes.
#include "engine/kernel/kernel_grid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "adaptive_quadrature.hpp"
#include "engine/kernel/cell_integrals.hpp"
#include "engine/kernel/qx_kern.hpp"

namespace {

using namespace sheet::kernel;
using sheet::kernel::testing::adaptive_integral;
namespace fft = sheet::fft;
namespace hankel = sheet::hankel;
using cd = std::complex<double>;

constexpr double kPi = std::numbers::pi;

const std::vector<double> kDz{0.0, 1.5, 0.0};
const std::vector<double> kSigma{0.0, 0.05, 0.2};

// Cells of 2 m × 1 m on a 6 × 5 grid, so that a mix-up of the axes changes the near block.
KernelModel model(float zrecv) {
    KernelModel m;
    m.period = 0.01f;
    m.nx = 6;
    m.ny = 5;
    m.dx = 2.0f;
    m.dy = 1.0f;
    m.section = {2, kDz, kSigma};
    m.dz0 = 0.0;
    m.zrecv = zrecv;
    m.s0 = 3.0f;
    return m;
}

const hankel::HankelFilters& filters() {
    static const hankel::HankelFilters f;
    return f;
}

// ∫∫ (DX − |s|)(DY − |t|)·∂²(ln r)/∂x² at (x, y), through ∫ (h − |s|)·φ''(v + s) ds =
// φ(v + h) − 2φ(v) + φ(v − h): one integral over t of logarithms.
double tent_log_xx(double dx, double dy, double x, double y) {
    const auto log_r = [](double u, double v) { return 0.5 * std::log(u * u + v * v); };
    const auto f = [&](double t) {
        return (dy - std::abs(t)) * (log_r(x + dx, y + t) - 2 * log_r(x, y + t) + log_r(x - dx, y + t));
    };
    double total = 0.0, lo = -dy;
    for (double cut : {-y, 0.0, dy}) {
        if (cut <= lo || cut > dy) continue;
        total += adaptive_integral<double>(f, lo, cut, 1e-12, 1e-13);
        lo = cut;
    }
    return total;
}

// The raw cell integrals of one operator on both tables (far zone, then near block).
struct Raw {
    std::vector<float> re, im;
    cd at(int a, int b, int ny) const { return {re[(a - 1) + (b - 1) * ny], im[(a - 1) + (b - 1) * ny]}; }
};

using FarOp = void (*)(int, int, double, double, std::span<float>, std::span<float>, const RadialTable&,
                       LineSubdivision);
using NearOp = void (*)(int, int, double, double, std::span<float>, std::span<float>, const RadialTable&, Complex,
                        Complex, LineSubdivision);

Raw raw(FarOp far, NearOp near, const KernelBasis& b, const hankel::RadialFunction& nf,
        const hankel::RadialFunction& ff, cd c1, cd c2, const KernelModel& m) {
    Raw r{std::vector<float>(m.nx * m.ny, 0.0f), std::vector<float>(m.nx * m.ny, 0.0f)};
    far(m.nx, m.ny, m.dx, m.dy, r.re, r.im, {b.far.table.r, ff.G, ff.DG}, {});
    near(m.nx, m.ny, m.dx, m.dy, r.re, r.im, {b.near.table.r, nf.G, nf.DG}, c1, c2, {});
    return r;
}

cd at(const KernelGrid& k, int a, int b) { return {k.re[k.index(a, b)], k.im[k.index(a, b)]}; }

// JSxx − 2·(YY(T) + XX(P)) is, on the near block, twice the tent integral of ∂²(ln r)/∂y² over 2π
// at the element's offset (x = (b − 1)·DX, y = (a − 1)·DY), less DX·DY at the self element; 0
// elsewhere. JSyy likewise with ∂²/∂x².
TEST(KernelGrid, ElectricKernelsCarryTheStaticTermsAtTheirOffsetsAndTheSelfElement) {
    const KernelModel m = model(0.0f);
    const KernelBasis b = kernel_basis(filters(), m);
    const GridGeometry g{m.nx, m.ny, m.dx, m.dy};
    const JsKernels js = js_kernels(g, b, static_tables(m.dx, m.dy));
    const BasicFunctions &n = b.near.functions, &f = b.far.functions;
    const SingularConstants& c = b.constants;
    const Raw yy_t = raw(far_yy, near_yy, b, n.tor, f.tor, c.CT1, c.CT2, m);
    const Raw xx_p = raw(far_xx, near_xx, b, n.pol, f.pol, c.CP1, c.CP2, m);
    const Raw xx_t = raw(far_xx, near_xx, b, n.tor, f.tor, c.CT1, c.CT2, m);
    const Raw yy_p = raw(far_yy, near_yy, b, n.pol, f.pol, c.CP1, c.CP2, m);
    const double area = m.dx * m.dy;
    for (int bb = 1; bb <= m.nx; ++bb) {
        for (int a = 1; a <= m.ny; ++a) {
            const bool near = a <= 2 && bb <= 2;
            const double x = (bb - 1) * m.dx, y = (a - 1) * m.dy;
            const double self = a == 1 && bb == 1 ? area : 0.0;
            const cd added_xx = at(js.xx, a, bb) - 2.0 * (yy_t.at(a, bb, m.ny) + xx_p.at(a, bb, m.ny));
            const cd added_yy = at(js.yy, a, bb) - 2.0 * (xx_t.at(a, bb, m.ny) + yy_p.at(a, bb, m.ny));
            const double expected_xx = near ? 2 * tent_log_xx(m.dy, m.dx, y, x) / (2 * kPi) - self : 0.0;
            const double expected_yy = near ? 2 * tent_log_xx(m.dx, m.dy, x, y) / (2 * kPi) - self : 0.0;
            const double tolerance = 1e-6 * std::abs(at(js.xx, a, bb)) + 1e-6;
            EXPECT_NEAR(added_xx.real(), expected_xx, tolerance) << a << ", " << bb;
            EXPECT_NEAR(added_yy.real(), expected_yy, tolerance) << a << ", " << bb;
            EXPECT_NEAR(added_xx.imag(), 0.0, tolerance);
            EXPECT_NEAR(added_yy.imag(), 0.0, tolerance);
        }
    }
}

// The thin sheet's HS kernels carry the static terms over 4π when the field is wanted at the
// sheet, none at a receiver level above it; no HS or H_z element carries −DX·DY. H_zy is the
// negated X integral, H_zx the Y integral as it stands.
TEST(KernelGrid, MagneticKernelsStaticTermsAndSigns) {
    for (const float zrecv : {0.0f, -0.5f}) {
        const KernelModel m = model(zrecv);
        const KernelBasis b = kernel_basis(filters(), m);
        const GridGeometry g{m.nx, m.ny, m.dx, m.dy};
        const HsKernels hs = hs_kernels(g, b, static_tables(m.dx, m.dy));
        const HzKernels hz = hz_kernels(g, b);
        const BasicFunctions &n = b.near.functions, &f = b.far.functions;
        const SingularConstants& c = b.constants;
        const Raw yy_h = raw(far_yy, near_yy, b, n.mag_hs, f.mag_hs, c.CM1, c.CM2, m);
        const Raw x_z = raw(far_x, near_x, b, n.mag_hz, f.mag_hz, c.CZ1, c.CZ2, m);
        const Raw y_z = raw(far_y, near_y, b, n.mag_hz, f.mag_hz, c.CZ1, c.CZ2, m);
        for (int bb = 1; bb <= m.nx; ++bb) {
            for (int a = 1; a <= m.ny; ++a) {
                const bool corrected = zrecv == 0.0f && a <= 2 && bb <= 2;
                const double x = (bb - 1) * m.dx, y = (a - 1) * m.dy;
                const double expected = corrected ? tent_log_xx(m.dy, m.dx, y, x) / (4 * kPi) : 0.0;
                const cd added = at(hs.xx, a, bb) - yy_h.at(a, bb, m.ny);
                EXPECT_NEAR(added.real(), expected, 1e-6 * std::abs(at(hs.xx, a, bb)) + 1e-7)
                    << zrecv << ": " << a << ", " << bb;
                EXPECT_EQ(at(hz.zy, a, bb), -x_z.at(a, bb, m.ny));
                EXPECT_EQ(at(hz.zx, a, bb), y_z.at(a, bb, m.ny));
            }
        }
    }
}

// On a square grid of square cells, exchanging x and y maps each kernel onto its partner:
// JSxx ↔ JSyy, HSxx ↔ HSyy, H_zx ↔ −H_zy, while JSxy and HSxy are symmetric. This is what makes a
// square body answer the two polarizations alike.
TEST(KernelGrid, SquareGridKernelsAreSymmetricUnderTheExchangeOfTheAxes) {
    KernelModel m = model(0.0f);
    m.nx = m.ny = 7;
    m.dx = m.dy = 1.5f;
    const KernelBasis b = kernel_basis(filters(), m);
    const GridGeometry g{m.nx, m.ny, m.dx, m.dy};
    const StaticTables t = static_tables(m.dx, m.dy);
    const JsKernels js = js_kernels(g, b, t);
    const HsKernels hs = hs_kernels(g, b, t);
    const HzKernels hz = hz_kernels(g, b);
    const auto expect_pair = [&](const KernelGrid& k, const KernelGrid& partner, double sign, const char* name) {
        double largest = 0.0;
        for (std::size_t i = 0; i < k.re.size(); ++i) largest = std::max(largest, std::abs(cd(k.re[i], k.im[i])));
        for (int a = 1; a <= m.ny; ++a)
            for (int bb = 1; bb <= m.nx; ++bb)
                EXPECT_LT(std::abs(at(k, a, bb) - sign * at(partner, bb, a)), 2e-6 * largest)
                    << name << "(" << a << ", " << bb << ")";
    };
    expect_pair(js.xx, js.yy, 1.0, "JSxx");
    expect_pair(js.xy, js.xy, 1.0, "JSxy");
    expect_pair(hs.xx, hs.yy, 1.0, "HSxx");
    expect_pair(hs.xy, hs.xy, 1.0, "HSxy");
    expect_pair(hz.zx, hz.zy, -1.0, "H_zx");
}

// A store that records what is written.
class RecordingStore final : public fft::SpectrumStore {
public:
    void read(int, std::span<float>, std::span<float>) override { ADD_FAILURE() << "the kernel step reads nothing"; }
    void write(int first_unit, std::span<const float> re, std::span<const float> im) override {
        units.push_back(first_unit);
        std::vector<float>& words = arrays[first_unit];
        words.assign(re.begin(), re.end());
        words.insert(words.end(), im.begin(), im.end());
    }
    std::vector<int> units;
    std::map<int, std::vector<float>> arrays;  // real block, then imaginary block
};

TEST(KernelGrid, WritesTheEightSpectraInTheTableOrder) {
    const KernelModel m = model(-0.5f);
    const fft::FftPlan plan(fft::GridShape{m.nx, m.ny});
    RecordingStore store;
    store_kernels(plan, GridGeometry{m.nx, m.ny, m.dx, m.dy}, kernel_basis(filters(), m), store);
    EXPECT_EQ(store.units, (std::vector<int>{34, 42, 50, 66, 74, 82, 90, 98}));
    for (const auto& [unit, words] : store.arrays) EXPECT_EQ(words.size(), 2u * 4u * m.nx * m.ny) << unit;
}

// Each stored spectrum is, to the last bit, the spectrum of its kernel as js_kernels, hs_kernels
// and hz_kernels make it, whether the kernels are made one after the other or side by side on a
// pool (which writes them in another order).
TEST(KernelGrid, StoresTheSpectrumOfEachKernelAlikeWithAndWithoutAPool) {
    const KernelModel m = model(-0.5f);
    const GridGeometry g{m.nx, m.ny, m.dx, m.dy};
    const fft::FftPlan plan(fft::GridShape{m.nx, m.ny});
    const KernelBasis b = kernel_basis(filters(), m);
    const StaticTables t = static_tables(m.dx, m.dy);
    const JsKernels js = js_kernels(g, b, t);
    const HsKernels hs = hs_kernels(g, b, t);
    const HzKernels hz = hz_kernels(g, b);
    const std::vector<std::pair<const KernelGrid*, KernelRecord>> kernels{
        {&js.xx, kJSxx}, {&js.xy, kJSxy}, {&js.yy, kJSyy}, {&hs.xx, kHSxx},
        {&hs.xy, kHSxy}, {&hs.yy, kHSyy}, {&hz.zx, kH_zx}, {&hz.zy, kH_zy}};
    const fft::WorkerPool three(3);
    for (const fft::WorkerPool* pool : {static_cast<const fft::WorkerPool*>(nullptr), &three}) {
        RecordingStore store;
        store_kernels(plan, g, b, store, pool);
        EXPECT_EQ(store.units.size(), kernels.size());
        for (const auto& [kernel, record] : kernels) {
            fft::DoubledGrid spectrum(plan.shape());
            fft::kernel_spectrum(plan, kernel->view(), record.signs, g.cell_area(), spectrum);
            std::vector<float> expected(spectrum.re().begin(), spectrum.re().end());
            expected.insert(expected.end(), spectrum.im().begin(), spectrum.im().end());
            ASSERT_TRUE(store.arrays.contains(record.unit)) << record.name;
            EXPECT_EQ(store.arrays.at(record.unit), expected) << record.name << (pool ? " on a pool" : "");
        }
    }
}

// The kernel step tells its progress once per part, in order, each part counted after it is done:
// the basic functions first, then each kernel once it is in the store, alike with and without a
// pool.
TEST(KernelGrid, TellsItsProgressAfterEachPartIsDone) {
    const KernelModel m = model(-0.5f);
    const fft::FftPlan plan(fft::GridShape{m.nx, m.ny});
    const fft::WorkerPool three(3);
    for (const fft::WorkerPool* pool : {static_cast<const fft::WorkerPool*>(nullptr), &three}) {
        RecordingStore store;
        std::vector<int> done;
        qx_kern(m, filters(), plan, store, pool, [&](int d, int total) {
            EXPECT_EQ(total, kKernelSteps);
            EXPECT_EQ(store.units.size(), static_cast<std::size_t>(d - 1)) << "step " << d;
            done.push_back(d);
        });
        EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << (pool ? "on a pool" : "");
    }
}

}  // namespace
