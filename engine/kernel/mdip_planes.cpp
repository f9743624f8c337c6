/*
 * Builds the six coupling planes for one dipole distance. spectral_planes uses Hankel-transformed
 * layered-earth basis functions; static_planes uses closed-form free-space integrals.
 * spectral_planes computes the near and far bases in two tasks, then fills five planes in five
 * tasks. Each fill writes an operator's far zone and then its near zone into one KernelGrid. The
 * zz plane is derived last from xx and yy. Every task writes its own plane or basis and only reads
 * the shared inputs.
 */
#include "engine/kernel/mdip_planes.hpp"

#include <array>
#include <functional>
#include <optional>

#include "engine/kernel/cell_integrals.hpp"
#include "engine/kernel/static_dipole.hpp"

namespace sheet::kernel {
namespace {

// One basic function on both radial tables.
struct OnBothTables {
    RadialTable near;
    RadialTable far;
};

OnBothTables on_both_tables(const hankel::RadialTable& near_table, const hankel::RadialFunction& near,
                            const hankel::RadialTable& far_table, const hankel::RadialFunction& far) {
    // Pairs each table's radii with the function's G and DG values on that table.
    return {{near_table.r, near.G, near.DG}, {far_table.r, far.G, far.DG}};
}

enum class Operator { XX, YY, XY, X, Y };

// The whole grid of one operator: its far-zone variant, then its near-zone variant (disjoint
// zones), with the singular constants 0: a dipole's functions are smooth at r = 0.
void fill(Operator op, const GridGeometry& g, const OnBothTables& f, KernelGrid& out) {
    const double dx = g.dx, dy = g.dy;
    const Complex zero = 0.0;
    switch (op) {
        case Operator::XX:
            far_xx(g.nx, g.ny, dx, dy, out.re, out.im, f.far);
            near_xx(g.nx, g.ny, dx, dy, out.re, out.im, f.near, zero, zero);
            break;
        case Operator::YY:
            far_yy(g.nx, g.ny, dx, dy, out.re, out.im, f.far);
            near_yy(g.nx, g.ny, dx, dy, out.re, out.im, f.near, zero, zero);
            break;
        case Operator::XY:
            far_xy(g.nx, g.ny, dx, dy, out.re, out.im, f.far, zero, zero);
            near_xy(g.nx, g.ny, dx, dy, out.re, out.im, f.near, zero, zero);
            break;
        case Operator::X:
            far_x(g.nx, g.ny, dx, dy, out.re, out.im, f.far);
            near_x(g.nx, g.ny, dx, dy, out.re, out.im, f.near, zero, zero);
            break;
        case Operator::Y:
            far_y(g.nx, g.ny, dx, dy, out.re, out.im, f.far);
            near_y(g.nx, g.ny, dx, dy, out.re, out.im, f.near, zero, zero);
            break;
    }
}

void scale(std::vector<float>& plane, float factor) {
    for (float& v : plane) v *= factor;
}

}  // namespace

// One KernelGrid per coupling, each sized nx by ny.
CouplingPlanes::CouplingPlanes(const GridGeometry& grid)
    : planes{KernelGrid(grid.nx, grid.ny), KernelGrid(grid.nx, grid.ny), KernelGrid(grid.nx, grid.ny),
             KernelGrid(grid.nx, grid.ny), KernelGrid(grid.nx, grid.ny), KernelGrid(grid.nx, grid.ny)} {}

CouplingPlanes spectral_planes(const hankel::HankelFilters& filters, const DipoleEarth& earth, DipolePass pass,
                               const GridGeometry& grid, double d, const fft::WorkerPool* pool) {
    const hankel::RadialTable near_table = hankel::near_radial_table(grid.dx, grid.dy);
    const hankel::RadialTable far_table = hankel::far_radial_table(grid.nx, grid.ny, grid.dx, grid.dy);
    std::optional<DipoleBasis> near, far;
    // The two tasks fill separate optionals. Both are dereferenced right after run_tasks, so both
    // must have completed by then.
    const std::array<std::function<void()>, 2> tables{
        [&] { near.emplace(dipole_basis(filters, near_table, earth, pass, d)); },
        [&] { far.emplace(dipole_basis(filters, far_table, earth, pass, d)); }};
    fft::run_tasks(pool, tables);
    // The weighted basis feeds the xx, xy and yy couplings; the plain basis feeds xz and yz.
    const OnBothTables weighted = on_both_tables(near_table, near->weighted, far_table, far->weighted);
    const OnBothTables plain = on_both_tables(near_table, near->plain, far_table, far->plain);

    CouplingPlanes p(grid);
    const std::array<std::function<void()>, 5> planes{[&] { fill(Operator::XX, grid, weighted, p[Coupling::xx]); },
                                                      [&] { fill(Operator::XY, grid, weighted, p[Coupling::xy]); },
                                                      [&] { fill(Operator::YY, grid, weighted, p[Coupling::yy]); },
                                                      [&] { fill(Operator::X, grid, plain, p[Coupling::xz]); },
                                                      [&] { fill(Operator::Y, grid, plain, p[Coupling::yz]); }};
    fft::run_tasks(pool, planes);
    // In the electric pass zz stays as the constructor made it, which is harmless because the
    // electric terms never read it. In the induced pass xx and yy are added onto it.
    if (pass == DipolePass::induced) {
        p[Coupling::zz] += p[Coupling::xx];
        p[Coupling::zz] += p[Coupling::yy];
    }
    return p;
}

CouplingPlanes static_planes(const GridGeometry& grid, double d, const fft::WorkerPool* pool) {
    // 1/(4π) in single precision, applied to every plane except zz.
    constexpr float kOneOverFourPi = 0.0795774683f;
    const int nx = grid.nx, ny = grid.ny;
    const double dx = grid.dx, dy = grid.dy;
    CouplingPlanes p(grid);
    const std::array<std::function<void()>, 5> planes{
        [&] { XXs(nx, ny, dx, dy, d, p[Coupling::xx].re); }, [&] { XYs(nx, ny, dx, dy, d, p[Coupling::xy].re); },
        [&] { YYs(nx, ny, dx, dy, d, p[Coupling::yy].re); }, [&] { XZs(nx, ny, dx, dy, d, p[Coupling::xz].re); },
        [&] { YZs(nx, ny, dx, dy, d, p[Coupling::yz].re); }};
    fft::run_tasks(pool, planes);
    for (Coupling c : {Coupling::xx, Coupling::xy, Coupling::yy, Coupling::xz, Coupling::yz})
        scale(p[c].re, kOneOverFourPi);
    std::vector<float>& zz = p[Coupling::zz].re;
    const std::vector<float>& xx = p[Coupling::xx].re;
    const std::vector<float>& yy = p[Coupling::yy].re;
    // zz is derived after the scale loop, from already scaled xx and yy, so it is not scaled
    // again. Its sign, −(xx + yy), is the opposite of the induced pass's xx + yy.
    for (std::size_t k = 0; k < zz.size(); ++k) zz[k] = -(xx[k] + yy[k]);
    return p;
}

}  // namespace sheet::kernel
