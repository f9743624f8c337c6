#include "engine/kernel/kernel_grid.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "engine/kernel/cell_integrals.hpp"

namespace sheet::kernel {
namespace {

using cd = std::complex<double>;
constexpr double kPi = 3.141592653589793;

// A basic function on one table in the form the cell integrals read.
RadialTable cell_table(const hankel::RadialTable& table, const hankel::RadialFunction& f) {
    return {table.r, f.G, f.DG};
}

// Basic functions formed table entry by table entry, for G and for DG.
hankel::RadialFunction difference(const hankel::RadialFunction& f, const hankel::RadialFunction& g) {
    hankel::RadialFunction out;
    for (int j = 0; j < hankel::kRadii; ++j) {
        out.G[j] = f.G[j] - g.G[j];
        out.DG[j] = f.DG[j] - g.DG[j];
    }
    return out;
}

hankel::RadialFunction negated(const hankel::RadialFunction& f) { return difference(hankel::RadialFunction{}, f); }

// One basic function on both tables with its singular constants.
struct TwoTables {
    const hankel::RadialTable& near_table;
    const hankel::RadialFunction& near;
    const hankel::RadialTable& far_table;
    const hankel::RadialFunction& far;
    cd C1, C2;
};

enum class Operator { XX, YY, XY, X, Y };

// The whole grid of one operator: the far-zone variant on the far table, then the near-zone
// variant on the near table (the zones are disjoint).
KernelGrid cell_integral(Operator op, const GridGeometry& g, const TwoTables& f) {
    KernelGrid k(g.nx, g.ny);
    const double dx = g.dx, dy = g.dy;
    const RadialTable far = cell_table(f.far_table, f.far);
    const RadialTable near = cell_table(f.near_table, f.near);
    switch (op) {
    case Operator::XX:
        far_xx(g.nx, g.ny, dx, dy, k.re, k.im, far);
        near_xx(g.nx, g.ny, dx, dy, k.re, k.im, near, f.C1, f.C2);
        break;
    case Operator::YY:
        far_yy(g.nx, g.ny, dx, dy, k.re, k.im, far);
        near_yy(g.nx, g.ny, dx, dy, k.re, k.im, near, f.C1, f.C2);
        break;
    case Operator::XY:
        far_xy(g.nx, g.ny, dx, dy, k.re, k.im, far, f.C1, f.C2);
        near_xy(g.nx, g.ny, dx, dy, k.re, k.im, near, f.C1, f.C2);
        break;
    case Operator::X:
        far_x(g.nx, g.ny, dx, dy, k.re, k.im, far);
        near_x(g.nx, g.ny, dx, dy, k.re, k.im, near, f.C1, f.C2);
        break;
    case Operator::Y:
        far_y(g.nx, g.ny, dx, dy, k.re, k.im, far);
        near_y(g.nx, g.ny, dx, dy, k.re, k.im, near, f.C1, f.C2);
        break;
    }
    return k;
}

// The near-block elements (a, b ∈ {1, 2}) that exist on this grid.
template <class Visit>
void for_near_block(const GridGeometry& g, Visit visit) {
    for (int b = 1; b <= std::min(2, g.nx); ++b)
        for (int a = 1; a <= std::min(2, g.ny); ++a) visit(a, b);
}

// The static corrections over `divisor`: xx += TB, yy += TA on the near block, xy −= TC at (2, 2).
void add_static_corrections(const GridGeometry& g, const StaticTables& t, double divisor, KernelGrid& xx,
                            KernelGrid& xy, KernelGrid& yy) {
    for_near_block(g, [&](int a, int b) {
        xx.add_real(a, b, t.TB_at(a, b) / divisor);
        yy.add_real(a, b, t.TA_at(a, b) / divisor);
    });
    if (g.nx >= 2 && g.ny >= 2) xy.add_real(2, 2, -t.TC_at(2, 2) / divisor);
}

}  // namespace

KernelGrid::KernelGrid(int nx_, int ny_)
    : nx(nx_), ny(ny_), re(static_cast<std::size_t>(nx_) * ny_, 0.0f), im(re.size(), 0.0f) {}

void KernelGrid::add_real(int a, int b, double value) {
    float& v = re[index(a, b)];
    v = static_cast<float>(static_cast<double>(v) + value);
}

void KernelGrid::scale(float factor) {
    for (float& v : re) v *= factor;
    for (float& v : im) v *= factor;
}

KernelGrid& KernelGrid::operator+=(const KernelGrid& other) {
    for (std::size_t i = 0; i < re.size(); ++i) {
        re[i] += other.re[i];
        im[i] += other.im[i];
    }
    return *this;
}

KernelBasis kernel_basis(const hankel::HankelFilters& filters, const KernelModel& model, const fft::WorkerPool* pool) {
    KernelBasis b;
    b.setup = kernel_setup(model);
    b.constants = singular_constants(b.setup);
    const std::array<std::function<void()>, 2> tables{
        [&] { b.near = near_basic_functions(filters, b.setup, model.section, model.dx, model.dy); },
        [&] { b.far = far_basic_functions(filters, b.setup, model.section, model.nx, model.ny, model.dx, model.dy); }};
    fft::run_tasks(pool, tables);
    // The far-zone cell integrals never reach below the far table's first radius, where the
    // constants act, so the receiver step may come before the far HS integrals as well.
    near_magnetic_functions_at_receiver(b.setup, b.near.table, b.near.functions.mag_hs, b.constants);
    return b;
}

// S0·𝒢 is F_T on the toroidal and F_P − 1 on the poloidal part of the current. The far table
// lacks the static terms F(0)/(2πr) of both; they cancel, since F_T(0) = F_P(0) − 1 for every
// section (TE and TM see the same plane-wave impedance at λ = 0), leaving a δ that only the self
// element feels. The near table lacks the −1: it is the static term −∂i∂j(ln r)/(2π), whose
// cell integrals are −TA, −TB, −TC over 2π; the near block adds TB = 2π·DX·DY·δ − TA (and
// likewise for JSyy and JSxy), which gives S0·𝒢 + DX·DY at the self element, and the doubling
// with −DX·DY there leaves 2·S0·𝒢 + 1.
JsKernels js_kernels(const GridGeometry& g, const KernelBasis& basis, const StaticTables& tables) {
    const BasicFunctions& n = basis.near.functions;
    const BasicFunctions& f = basis.far.functions;
    const SingularConstants& c = basis.constants;
    const hankel::RadialTable& nt = basis.near.table;
    const hankel::RadialTable& ft = basis.far.table;
    const TwoTables T{nt, n.tor, ft, f.tor, c.CT1, c.CT2};
    const TwoTables P{nt, n.pol, ft, f.pol, c.CP1, c.CP2};
    const hankel::RadialFunction near_p_minus_t = difference(n.pol, n.tor);
    const hankel::RadialFunction far_p_minus_t = difference(f.pol, f.tor);
    const TwoTables PmT{nt, near_p_minus_t, ft, far_p_minus_t, c.CP1 - c.CT1, c.CP2 - c.CT2};

    JsKernels js{cell_integral(Operator::YY, g, T), cell_integral(Operator::XY, g, PmT),
                 cell_integral(Operator::XX, g, T)};
    js.xx += cell_integral(Operator::XX, g, P);
    js.yy += cell_integral(Operator::YY, g, P);
    add_static_corrections(g, tables, 2 * kPi, js.xx, js.xy, js.yy);
    for (KernelGrid* k : {&js.xx, &js.xy, &js.yy}) k->scale(2.0f);
    js.xx.add_real(1, 1, -g.cell_area());
    js.yy.add_real(1, 1, -g.cell_area());
    return js;
}

// The thin sheet's near Mag.Hs at the sheet level is E·(λ/D − ½): the −½ is the static term
// −∂i∂j(ln r)/(4π), which the near block adds back over 4π. At a receiver level the receiver
// correction has restored it in the table already.
HsKernels hs_kernels(const GridGeometry& g, const KernelBasis& basis, const StaticTables& tables) {
    const SingularConstants& c = basis.constants;
    const hankel::RadialTable& nt = basis.near.table;
    const hankel::RadialTable& ft = basis.far.table;
    const hankel::RadialFunction& near_h = basis.near.functions.mag_hs;
    const hankel::RadialFunction& far_h = basis.far.functions.mag_hs;
    const TwoTables H{nt, near_h, ft, far_h, c.CM1, c.CM2};
    const hankel::RadialFunction near_minus_h = negated(near_h);
    const hankel::RadialFunction far_minus_h = negated(far_h);
    const TwoTables minus_H{nt, near_minus_h, ft, far_minus_h, -c.CM1, -c.CM2};

    HsKernels hs{cell_integral(Operator::YY, g, H), cell_integral(Operator::XY, g, minus_H),
                 cell_integral(Operator::XX, g, H)};
    if (basis.setup.thin_sheet && !basis.setup.receiver) add_static_corrections(g, tables, 4 * kPi, hs.xx, hs.xy, hs.yy);
    return hs;
}

HzKernels hz_kernels(const GridGeometry& g, const KernelBasis& basis) {
    const SingularConstants& c = basis.constants;
    const TwoTables Z{basis.near.table, basis.near.functions.mag_hz, basis.far.table, basis.far.functions.mag_hz,
                      c.CZ1, c.CZ2};
    HzKernels hz{cell_integral(Operator::Y, g, Z), cell_integral(Operator::X, g, Z)};
    hz.zy.negate();
    return hz;
}

void store_kernel(const fft::FftPlan& plan, const GridGeometry& g, const KernelGrid& kernel,
                  const KernelRecord& record, fft::DoubledGrid& work, fft::SpectrumStore& store) {
    fft::kernel_spectrum(plan, kernel.view(), record.signs, g.cell_area(), work);
    store.write(record.unit, work.re(), work.im());
}

void store_kernels(const fft::FftPlan& plan, const GridGeometry& g, const KernelBasis& basis,
                   fft::SpectrumStore& store, const fft::WorkerPool* pool) {
    const StaticTables tables = static_tables(g.dx, g.dy);
    std::optional<JsKernels> js;
    std::optional<HsKernels> hs;
    std::optional<HzKernels> hz;
    const std::array<std::function<void()>, 3> families{[&] { js.emplace(js_kernels(g, basis, tables)); },
                                                        [&] { hs.emplace(hs_kernels(g, basis, tables)); },
                                                        [&] { hz.emplace(hz_kernels(g, basis)); }};
    fft::run_tasks(pool, families);

    fft::DoubledGrid work(plan.shape());
    const std::array<std::pair<const KernelGrid*, const KernelRecord*>, 8> kernels{{{&js->xx, &kJSxx},
                                                                                    {&js->xy, &kJSxy},
                                                                                    {&js->yy, &kJSyy},
                                                                                    {&hs->xx, &kHSxx},
                                                                                    {&hs->xy, &kHSxy},
                                                                                    {&hs->yy, &kHSyy},
                                                                                    {&hz->zx, &kH_zx},
                                                                                    {&hz->zy, &kH_zy}}};
    for (const auto& [kernel, record] : kernels) store_kernel(plan, g, *kernel, *record, work, store);
}

}  // namespace sheet::kernel
