#include "engine/kernel/kernel_grid.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <optional>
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

// One cell integral of a family: op(f) into `out`.
struct CellIntegral {
    Operator op;
    const TwoTables* f;
    KernelGrid* out;
};

// The time of an operator's cell integral over a grid, relative to XY's: X and Y walk every
// element twice, XX and YY once with finer cuts than XY's corner differences.
int relative_cost(Operator op) {
    switch (op) {
        case Operator::X:
        case Operator::Y:
            return 4;
        case Operator::XX:
        case Operator::YY:
            return 2;
        case Operator::XY:
            break;
    }
    return 1;
}

// The cell integrals of `jobs`, side by side on the pool's threads, the longest first (in the
// order given without a pool). Each job makes its grid on the thread that fills it, so that the
// zeroing and the first touch of the pages are shared out as well.
void cell_integrals(const GridGeometry& g, std::span<const CellIntegral> jobs, const fft::WorkerPool* pool) {
    std::vector<CellIntegral> longest_first(jobs.begin(), jobs.end());
    if (pool != nullptr)
        std::ranges::stable_sort(longest_first, std::ranges::greater{},
                                 [](const CellIntegral& job) { return relative_cost(job.op); });
    std::vector<std::function<void()>> tasks;
    tasks.reserve(jobs.size());
    for (const CellIntegral& job : longest_first)
        tasks.emplace_back([&g, job] {
            *job.out = KernelGrid(g.nx, g.ny);
            cell_integral(job.op, g, *job.f, *job.out);
        });
    fft::run_tasks(pool, tasks);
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

// S0·𝒢 is F_T on the toroidal and F_P − 1 on the poloidal part of the current. The far table
// lacks the static terms F(0)/(2πr) of both; they cancel, since F_T(0) = F_P(0) − 1 for every
// section (TE and TM see the same plane-wave impedance at λ = 0), leaving a δ that only the self
// element feels. The near table lacks the −1: it is the static term −∂i∂j(ln r)/(2π), whose
// cell integrals are −TA, −TB, −TC over 2π; the near block adds TB = 2π·DX·DY·δ − TA (and
// likewise for JSyy and JSxy), which gives S0·𝒢 + DX·DY at the self element, and the doubling
// with −DX·DY there leaves 2·S0·𝒢 + 1.
// A family's cell integrals (jobs(), which may run side by side) and the kernels they combine
// into (finish()).
class JsFamily {
public:
    JsFamily(const GridGeometry& g, const KernelBasis& basis)
        : g_(g),
          near_p_minus_t_(difference(basis.near.functions.pol, basis.near.functions.tor)),
          far_p_minus_t_(difference(basis.far.functions.pol, basis.far.functions.tor)),
          T_{basis.near.table,        basis.near.functions.tor, basis.far.table,
             basis.far.functions.tor, basis.constants.CT1,      basis.constants.CT2},
          P_{basis.near.table,        basis.near.functions.pol, basis.far.table,
             basis.far.functions.pol, basis.constants.CP1,      basis.constants.CP2},
          PmT_{basis.near.table,
               near_p_minus_t_,
               basis.far.table,
               far_p_minus_t_,
               basis.constants.CP1 - basis.constants.CT1,
               basis.constants.CP2 - basis.constants.CT2} {}

    JsFamily(const JsFamily&) = delete;  // its tables refer to its own functions
    JsFamily& operator=(const JsFamily&) = delete;

    std::array<CellIntegral, 5> jobs() {
        return {{{Operator::YY, &T_, &js_.xx},
                 {Operator::XY, &PmT_, &js_.xy},
                 {Operator::XX, &T_, &js_.yy},
                 {Operator::XX, &P_, &xx_p_},
                 {Operator::YY, &P_, &yy_p_}}};
    }

    JsKernels finish(const StaticTables& tables) && {
        js_.xx += xx_p_;
        js_.yy += yy_p_;
        add_static_corrections(g_, tables, 2 * kPi, js_.xx, js_.xy, js_.yy);
        for (KernelGrid* k : {&js_.xx, &js_.xy, &js_.yy}) k->scale(2.0f);
        js_.xx.add_real(1, 1, -g_.cell_area());
        js_.yy.add_real(1, 1, -g_.cell_area());
        return std::move(js_);
    }

private:
    GridGeometry g_;
    hankel::RadialFunction near_p_minus_t_, far_p_minus_t_;
    TwoTables T_, P_, PmT_;
    JsKernels js_;
    KernelGrid xx_p_, yy_p_;
};

// The thin sheet's near Mag.Hs at the sheet level is E·(λ/D − ½): the −½ is the static term
// −∂i∂j(ln r)/(4π), which the near block adds back over 4π. At a receiver level the receiver
// correction has restored it in the table already.
class HsFamily {
public:
    HsFamily(const GridGeometry& g, const KernelBasis& basis)
        : g_(g),
          add_static_(basis.setup.thin_sheet && !basis.setup.receiver),
          near_minus_h_(negated(basis.near.functions.mag_hs)),
          far_minus_h_(negated(basis.far.functions.mag_hs)),
          H_{basis.near.table,           basis.near.functions.mag_hs, basis.far.table,
             basis.far.functions.mag_hs, basis.constants.CM1,         basis.constants.CM2},
          minus_H_{basis.near.table, near_minus_h_,        basis.far.table,
                   far_minus_h_,     -basis.constants.CM1, -basis.constants.CM2} {}

    HsFamily(const HsFamily&) = delete;  // its tables refer to its own functions
    HsFamily& operator=(const HsFamily&) = delete;

    std::array<CellIntegral, 3> jobs() {
        return {{{Operator::YY, &H_, &hs_.xx}, {Operator::XY, &minus_H_, &hs_.xy}, {Operator::XX, &H_, &hs_.yy}}};
    }

    HsKernels finish(const StaticTables& tables) && {
        if (add_static_) add_static_corrections(g_, tables, 4 * kPi, hs_.xx, hs_.xy, hs_.yy);
        return std::move(hs_);
    }

private:
    GridGeometry g_;
    bool add_static_;
    hankel::RadialFunction near_minus_h_, far_minus_h_;
    TwoTables H_, minus_H_;
    HsKernels hs_;
};

class HzFamily {
public:
    explicit HzFamily(const KernelBasis& basis)
        : Z_{basis.near.table,           basis.near.functions.mag_hz, basis.far.table,
             basis.far.functions.mag_hz, basis.constants.CZ1,         basis.constants.CZ2} {}

    std::array<CellIntegral, 2> jobs() { return {{{Operator::Y, &Z_, &hz_.zx}, {Operator::X, &Z_, &hz_.zy}}}; }

    HzKernels finish() && {
        hz_.zy.negate();
        return std::move(hz_);
    }

private:
    TwoTables Z_;
    HzKernels hz_;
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
    JsFamily js(g, basis);
    cell_integrals(g, js.jobs(), nullptr);
    return std::move(js).finish(tables);
}

HsKernels hs_kernels(const GridGeometry& g, const KernelBasis& basis, const StaticTables& tables) {
    HsFamily hs(g, basis);
    cell_integrals(g, hs.jobs(), nullptr);
    return std::move(hs).finish(tables);
}

HzKernels hz_kernels(const GridGeometry& g, const KernelBasis& basis) {
    HzFamily hz(basis);
    cell_integrals(g, hz.jobs(), nullptr);
    return std::move(hz).finish();
}

void store_kernels(const fft::FftPlan& plan, const GridGeometry& g, const KernelBasis& basis, fft::SpectrumStore& store,
                   const fft::WorkerPool* pool) {
    // The ten cell integrals of the three families side by side.
    JsFamily js_family(g, basis);
    HsFamily hs_family(g, basis);
    HzFamily hz_family(basis);
    const auto hz_jobs = hz_family.jobs();
    const auto js_jobs = js_family.jobs();
    const auto hs_jobs = hs_family.jobs();
    std::vector<CellIntegral> jobs(hz_jobs.begin(), hz_jobs.end());
    jobs.insert(jobs.end(), js_jobs.begin(), js_jobs.end());
    jobs.insert(jobs.end(), hs_jobs.begin(), hs_jobs.end());
    cell_integrals(g, jobs, pool);
    const StaticTables tables = static_tables(g.dx, g.dy);
    const JsKernels js = std::move(js_family).finish(tables);
    const HsKernels hs = std::move(hs_family).finish(tables);
    const HzKernels hz = std::move(hz_family).finish();

    const std::array<std::pair<const KernelGrid*, const KernelRecord*>, 8> kernels{{{&js.xx, &kJSxx},
                                                                                    {&js.xy, &kJSxy},
                                                                                    {&js.yy, &kJSyy},
                                                                                    {&hs.xx, &kHSxx},
                                                                                    {&hs.xy, &kHSxy},
                                                                                    {&hs.yy, &kHSyy},
                                                                                    {&hz.zx, &kH_zx},
                                                                                    {&hz.zy, &kH_zy}}};
    // The spectra side by side (each transform then runs on its task's thread alone, to the same
    // values), each handed to the store as soon as it is made: one thread writes while another
    // computes. The kernels' units do not overlap, so the order of the writes changes nothing.
    std::mutex store_lock;
    std::vector<std::function<void()>> tasks;
    for (const auto& [kernel, record] : kernels)
        tasks.emplace_back([&, kernel = kernel, record = record] {
            fft::DoubledGrid spectrum(plan.shape());
            fft::kernel_spectrum(plan, kernel->view(), record->signs, g.cell_area(), spectrum);
            const std::lock_guard lock(store_lock);
            store.hand_over(record->unit, std::move(spectrum));
        });
    fft::run_tasks(pool, tasks);
}

}  // namespace sheet::kernel
