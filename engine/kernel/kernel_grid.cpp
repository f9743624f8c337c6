#include "engine/kernel/kernel_grid.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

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

// The whole grid of one operator into `k` (all 0): the far-zone variant on the far table, then
// the near-zone variant on the near table (the zones are disjoint).
void cell_integral(Operator op, const GridGeometry& g, const TwoTables& f, KernelGrid& k) {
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
}

// op(f) over the whole grid, in a grid made here (on the thread that computes it, which thus
// zeroes it and first touches its pages).
KernelGrid integral(Operator op, const GridGeometry& g, const TwoTables& f) {
    KernelGrid k(g.nx, g.ny);
    cell_integral(op, g, f, k);
    return k;
}

// The near-block elements (a, b ∈ {1, 2}) that exist on this grid.
template <class Visit>
void for_near_block(const GridGeometry& g, Visit visit) {
    for (int b = 1; b <= std::min(2, g.nx); ++b)
        for (int a = 1; a <= std::min(2, g.ny); ++a) visit(a, b);
}

// The static corrections over `divisor`: xx += TB, yy += TA on the near block, xy −= TC at (2, 2).
void add_static_xx(const GridGeometry& g, const StaticTables& t, double divisor, KernelGrid& xx) {
    for_near_block(g, [&](int a, int b) { xx.add_real(a, b, t.TB_at(a, b) / divisor); });
}
void add_static_yy(const GridGeometry& g, const StaticTables& t, double divisor, KernelGrid& yy) {
    for_near_block(g, [&](int a, int b) { yy.add_real(a, b, t.TA_at(a, b) / divisor); });
}
void add_static_xy(const GridGeometry& g, const StaticTables& t, double divisor, KernelGrid& xy) {
    if (g.nx >= 2 && g.ny >= 2) xy.add_real(2, 2, -t.TC_at(2, 2) / divisor);
}

// The basic functions on both tables with their singular constants, as the cell integrals of
// the eight kernels read them, and the combinations P − T and −H formed entry by entry.
struct KernelFunctions {
    explicit KernelFunctions(const KernelBasis& basis)
        : near_p_minus_t(difference(basis.near.functions.pol, basis.near.functions.tor)),
          far_p_minus_t(difference(basis.far.functions.pol, basis.far.functions.tor)),
          near_minus_h(negated(basis.near.functions.mag_hs)),
          far_minus_h(negated(basis.far.functions.mag_hs)),
          T{basis.near.table,        basis.near.functions.tor, basis.far.table,
            basis.far.functions.tor, basis.constants.CT1,      basis.constants.CT2},
          P{basis.near.table,        basis.near.functions.pol, basis.far.table,
            basis.far.functions.pol, basis.constants.CP1,      basis.constants.CP2},
          PmT{basis.near.table,
              near_p_minus_t,
              basis.far.table,
              far_p_minus_t,
              basis.constants.CP1 - basis.constants.CT1,
              basis.constants.CP2 - basis.constants.CT2},
          H{basis.near.table,           basis.near.functions.mag_hs, basis.far.table,
            basis.far.functions.mag_hs, basis.constants.CM1,         basis.constants.CM2},
          minus_H{basis.near.table, near_minus_h,         basis.far.table,
                  far_minus_h,      -basis.constants.CM1, -basis.constants.CM2},
          Z{basis.near.table,           basis.near.functions.mag_hz, basis.far.table,
            basis.far.functions.mag_hz, basis.constants.CZ1,         basis.constants.CZ2},
          hs_static(basis.setup.thin_sheet && !basis.setup.receiver) {}

    KernelFunctions(const KernelFunctions&) = delete;  // its tables refer to its own functions
    KernelFunctions& operator=(const KernelFunctions&) = delete;

    hankel::RadialFunction near_p_minus_t, far_p_minus_t, near_minus_h, far_minus_h;
    TwoTables T, P, PmT, H, minus_H, Z;
    bool hs_static;  // HS takes the static corrections over 4π
};

// S0·𝒢 is F_T on the toroidal and F_P − 1 on the poloidal part of the current. The far table
// lacks the static terms F(0)/(2πr) of both; they cancel, since F_T(0) = F_P(0) − 1 for every
// section (TE and TM see the same plane-wave impedance at λ = 0), leaving a δ that only the self
// element feels. The near table lacks the −1: it is the static term −∂i∂j(ln r)/(2π), whose
// cell integrals are −TA, −TB, −TC over 2π; the near block adds TB = 2π·DX·DY·δ − TA (and
// likewise for JSyy and JSxy), which gives S0·𝒢 + DX·DY at the self element, and the doubling
// with −DX·DY there leaves 2·S0·𝒢 + 1.
KernelGrid js_diagonal(const GridGeometry& g, KernelGrid k) {
    k.scale(2.0f);
    k.add_real(1, 1, -g.cell_area());
    return k;
}

KernelGrid js_xx(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t) {
    KernelGrid k = integral(Operator::YY, g, f.T);
    k += integral(Operator::XX, g, f.P);
    add_static_xx(g, t, 2 * kPi, k);
    return js_diagonal(g, std::move(k));
}

KernelGrid js_yy(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t) {
    KernelGrid k = integral(Operator::XX, g, f.T);
    k += integral(Operator::YY, g, f.P);
    add_static_yy(g, t, 2 * kPi, k);
    return js_diagonal(g, std::move(k));
}

KernelGrid js_xy(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t) {
    KernelGrid k = integral(Operator::XY, g, f.PmT);
    add_static_xy(g, t, 2 * kPi, k);
    k.scale(2.0f);
    return k;
}

// The thin sheet's near Mag.Hs at the sheet level is E·(λ/D − ½): the −½ is the static term
// −∂i∂j(ln r)/(4π), which the near block adds back over 4π. At a receiver level the receiver
// correction has restored it in the table already.
KernelGrid hs_xx(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t) {
    KernelGrid k = integral(Operator::YY, g, f.H);
    if (f.hs_static) add_static_xx(g, t, 4 * kPi, k);
    return k;
}

KernelGrid hs_yy(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t) {
    KernelGrid k = integral(Operator::XX, g, f.H);
    if (f.hs_static) add_static_yy(g, t, 4 * kPi, k);
    return k;
}

KernelGrid hs_xy(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t) {
    KernelGrid k = integral(Operator::XY, g, f.minus_H);
    if (f.hs_static) add_static_xy(g, t, 4 * kPi, k);
    return k;
}

KernelGrid hz_zx(const GridGeometry& g, const KernelFunctions& f, const StaticTables&) {
    return integral(Operator::Y, g, f.Z);
}

KernelGrid hz_zy(const GridGeometry& g, const KernelFunctions& f, const StaticTables&) {
    KernelGrid k = integral(Operator::X, g, f.Z);
    k.negate();
    return k;
}

// One of the eight kernels: its record, how it is made, and the time of its cell integrals in
// units of about 10 ms of a 256 × 256 grid (X and Y walk every element twice; XX and YY cut
// their lines finer than XY's corner differences).
struct KernelRecipe {
    const KernelRecord* record;
    KernelGrid (*make)(const GridGeometry&, const KernelFunctions&, const StaticTables&);
    int cost;
};

// In the table order of the kernel file.
constexpr std::array<KernelRecipe, 8> kRecipes{{{&kJSxx, js_xx, 10},
                                                {&kJSxy, js_xy, 4},
                                                {&kJSyy, js_yy, 10},
                                                {&kHSxx, hs_xx, 5},
                                                {&kHSxy, hs_xy, 4},
                                                {&kHSyy, hs_yy, 5},
                                                {&kH_zx, hz_zx, 8},
                                                {&kH_zy, hz_zy, 8}}};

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

JsKernels js_kernels(const GridGeometry& g, const KernelBasis& basis, const StaticTables& tables) {
    const KernelFunctions f(basis);
    return {js_xx(g, f, tables), js_xy(g, f, tables), js_yy(g, f, tables)};
}

HsKernels hs_kernels(const GridGeometry& g, const KernelBasis& basis, const StaticTables& tables) {
    const KernelFunctions f(basis);
    return {hs_xx(g, f, tables), hs_xy(g, f, tables), hs_yy(g, f, tables)};
}

HzKernels hz_kernels(const GridGeometry& g, const KernelBasis& basis) {
    const KernelFunctions f(basis);
    const StaticTables none{};
    return {hz_zx(g, f, none), hz_zy(g, f, none)};
}

void store_kernels(const fft::FftPlan& plan, const GridGeometry& g, const KernelBasis& basis, fft::SpectrumStore& store,
                   const fft::WorkerPool* pool) {
    const KernelFunctions f(basis);
    const StaticTables tables = static_tables(g.dx, g.dy);
    // Each kernel from its cell integrals to its spectrum in one task, the longest first on a
    // pool (each transform then runs on its task's thread alone, to the same values), and each
    // spectrum handed to the store as soon as it is made: one thread writes while another
    // computes, and no thread waits for the others between the integrals and the spectra. The
    // kernels' units do not overlap, so the order of the writes changes nothing.
    std::vector<KernelRecipe> recipes(kRecipes.begin(), kRecipes.end());
    if (pool != nullptr) std::ranges::stable_sort(recipes, std::ranges::greater{}, &KernelRecipe::cost);
    std::mutex store_lock;
    std::vector<std::function<void()>> tasks;
    for (const KernelRecipe& recipe : recipes)
        tasks.emplace_back([&, recipe] {
            fft::DoubledGrid spectrum(plan.shape());
            fft::kernel_spectrum(plan, recipe.make(g, f, tables).view(), recipe.record->signs, g.cell_area(), spectrum);
            const std::lock_guard lock(store_lock);
            store.hand_over(recipe.record->unit, std::move(spectrum));
        });
    fft::run_tasks(pool, tasks);
}

}  // namespace sheet::kernel
