#include "engine/kernel/kernel_grid.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <span>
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
    hankel::RadialFunction out(f.G.size());
    for (std::size_t j = 0; j < f.G.size(); ++j) {
        out.G[j] = f.G[j] - g.G[j];
        out.DG[j] = f.DG[j] - g.DG[j];
    }
    return out;
}

hankel::RadialFunction negated(const hankel::RadialFunction& f) { return difference(hankel::RadialFunction(f.G.size()), f); }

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
void js_diagonal(const GridGeometry& g, KernelGrid& k) {
    k.scale(2.0f);
    k.add_real(1, 1, -g.cell_area());
}

// What a kernel adds to the sum of its cell integrals.
using Finish = void (*)(const GridGeometry&, const KernelFunctions&, const StaticTables&, KernelGrid&);

void finish_js_xx(const GridGeometry& g, const KernelFunctions&, const StaticTables& t, KernelGrid& k) {
    add_static_xx(g, t, 2 * kPi, k);
    js_diagonal(g, k);
}

void finish_js_yy(const GridGeometry& g, const KernelFunctions&, const StaticTables& t, KernelGrid& k) {
    add_static_yy(g, t, 2 * kPi, k);
    js_diagonal(g, k);
}

void finish_js_xy(const GridGeometry& g, const KernelFunctions&, const StaticTables& t, KernelGrid& k) {
    add_static_xy(g, t, 2 * kPi, k);
    k.scale(2.0f);
}

// The thin sheet's near Mag.Hs at the sheet level is E·(λ/D − ½): the −½ is the static term
// −∂i∂j(ln r)/(4π), which the near block adds back over 4π. At a receiver level the receiver
// correction has restored it in the table already.
void finish_hs_xx(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t, KernelGrid& k) {
    if (f.hs_static) add_static_xx(g, t, 4 * kPi, k);
}

void finish_hs_yy(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t, KernelGrid& k) {
    if (f.hs_static) add_static_yy(g, t, 4 * kPi, k);
}

void finish_hs_xy(const GridGeometry& g, const KernelFunctions& f, const StaticTables& t, KernelGrid& k) {
    if (f.hs_static) add_static_xy(g, t, 4 * kPi, k);
}

void finish_hz_zx(const GridGeometry&, const KernelFunctions&, const StaticTables&, KernelGrid&) {}

void finish_hz_zy(const GridGeometry&, const KernelFunctions&, const StaticTables&, KernelGrid& k) { k.negate(); }

// One cell integral of a kernel: op(f).
struct KernelPart {
    Operator op;
    TwoTables KernelFunctions::*f;
};

// The time of an operator's cell integrals in units of about 10 ms of a 256 × 256 grid: X and Y
// walk every element twice; XX and YY cut their lines finer than XY's corner differences.
constexpr int cost(Operator op) { return op == Operator::X || op == Operator::Y ? 8 : op == Operator::XY ? 4 : 5; }

// One of the eight kernels: its record, its one or two cell integrals, which it sums in this
// order, and what it adds to the sum.
struct KernelRecipe {
    const KernelRecord* record;
    std::array<KernelPart, 2> parts;
    int part_count;
    Finish finish;
    std::span<const KernelPart> used_parts() const { return std::span(parts).first(part_count); }
};

// In the table order of the kernel file.
constexpr std::array<KernelRecipe, 8> kRecipes{{
    {&kJSxx, {{{Operator::YY, &KernelFunctions::T}, {Operator::XX, &KernelFunctions::P}}}, 2, finish_js_xx},
    {&kJSxy, {{{Operator::XY, &KernelFunctions::PmT}}}, 1, finish_js_xy},
    {&kJSyy, {{{Operator::XX, &KernelFunctions::T}, {Operator::YY, &KernelFunctions::P}}}, 2, finish_js_yy},
    {&kHSxx, {{{Operator::YY, &KernelFunctions::H}}}, 1, finish_hs_xx},
    {&kHSxy, {{{Operator::XY, &KernelFunctions::minus_H}}}, 1, finish_hs_xy},
    {&kHSyy, {{{Operator::XX, &KernelFunctions::H}}}, 1, finish_hs_yy},
    {&kH_zx, {{{Operator::Y, &KernelFunctions::Z}}}, 1, finish_hz_zx},
    {&kH_zy, {{{Operator::X, &KernelFunctions::Z}}}, 1, finish_hz_zy},
}};

// The kernel from its parts' grids (the first becomes the result).
KernelGrid finished(const KernelRecipe& recipe, const GridGeometry& g, const KernelFunctions& f, const StaticTables& t,
                    std::span<KernelGrid> parts) {
    KernelGrid k = std::move(parts[0]);
    for (const KernelGrid& other : parts.subspan(1)) k += other;
    recipe.finish(g, f, t, k);
    return k;
}

// The kernel of `recipe`, its parts one after the other.
KernelGrid make_kernel(const KernelRecipe& recipe, const GridGeometry& g, const KernelFunctions& f,
                       const StaticTables& t) {
    std::vector<KernelGrid> parts;
    for (const KernelPart& p : recipe.used_parts()) parts.push_back(integral(p.op, g, f.*p.f));
    return finished(recipe, g, f, t, parts);
}

const KernelRecipe& recipe_of(const KernelRecord& record) {
    return *std::ranges::find(kRecipes, &record, &KernelRecipe::record);
}

KernelGrid make_kernel(const KernelRecord& record, const GridGeometry& g, const KernelFunctions& f,
                       const StaticTables& t) {
    return make_kernel(recipe_of(record), g, f, t);
}

// One kernel on its way through the pool: the grids of its parts, and how many are still
// to come. The part that completes it finishes the kernel, whichever thread computes it.
struct KernelInProgress {
    std::array<KernelGrid, 2> parts;
    std::atomic<int> remaining;
};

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
    return {make_kernel(kJSxx, g, f, tables), make_kernel(kJSxy, g, f, tables), make_kernel(kJSyy, g, f, tables)};
}

HsKernels hs_kernels(const GridGeometry& g, const KernelBasis& basis, const StaticTables& tables) {
    const KernelFunctions f(basis);
    return {make_kernel(kHSxx, g, f, tables), make_kernel(kHSxy, g, f, tables), make_kernel(kHSyy, g, f, tables)};
}

HzKernels hz_kernels(const GridGeometry& g, const KernelBasis& basis) {
    const KernelFunctions f(basis);
    const StaticTables unused{};
    return {make_kernel(kH_zx, g, f, unused), make_kernel(kH_zy, g, f, unused)};
}

void store_kernels(const fft::FftPlan& plan, const GridGeometry& g, const KernelBasis& basis, fft::SpectrumStore& store,
                   const fft::WorkerPool* pool, const std::function<void()>& stored) {
    static_assert(kRecipes.size() == kKernelCount);
    const KernelFunctions f(basis);
    const StaticTables tables = static_tables(g.dx, g.dy);
    std::mutex store_lock;
    const auto store_spectrum = [&](const KernelRecipe& recipe, const KernelGrid& k) {
        fft::DoubledGrid spectrum(plan.shape());
        fft::kernel_spectrum(plan, k.view(), recipe.record->signs, g.cell_area(), spectrum);
        const std::lock_guard lock(store_lock);
        store.hand_over_kernel(recipe.record->unit, std::move(spectrum), recipe.record->signs);
        if (stored) stored();
    };
    if (pool == nullptr) {
        for (const KernelRecipe& recipe : kRecipes) store_spectrum(recipe, make_kernel(recipe, g, f, tables));
        return;
    }
    // The ten cell integrals side by side, the longest first; the integral that completes a
    // kernel goes on to its spectrum (each transform then runs on its task's thread alone, to
    // the same values) and hands it to the store, so that spectra and writes overlap the
    // remaining integrals and no thread waits for the others between the two. The kernels'
    // units do not overlap, so the order of the writes changes nothing.
    std::array<KernelInProgress, kRecipes.size()> progress;
    struct Task {
        std::size_t kernel, part;
        Operator op;
    };
    std::vector<Task> order;
    for (std::size_t k = 0; k < kRecipes.size(); ++k) {
        progress[k].remaining = kRecipes[k].part_count;
        for (std::size_t i = 0; i < kRecipes[k].used_parts().size(); ++i)
            order.push_back({k, i, kRecipes[k].parts[i].op});
    }
    std::ranges::stable_sort(order, std::ranges::greater{}, [](const Task& t) { return cost(t.op); });
    std::vector<std::function<void()>> tasks;
    for (const Task& task : order)
        tasks.emplace_back([&, task] {
            const KernelRecipe& recipe = kRecipes[task.kernel];
            KernelInProgress& kernel = progress[task.kernel];
            const KernelPart& p = recipe.parts[task.part];
            kernel.parts[task.part] = integral(p.op, g, f.*p.f);
            if (kernel.remaining.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
            const auto parts = std::span(kernel.parts).first(recipe.part_count);
            store_spectrum(recipe, finished(recipe, g, f, tables, parts));
            for (KernelGrid& grid : parts) grid = KernelGrid();  // its memory back before the run goes on
        });
    fft::run_tasks(pool, tasks);
}

}  // namespace sheet::kernel
