/*
 * Accumulates magnetic-dipole source fields on the grid in three passes: electric E at the sheet,
 * free-space static H and induced H. Each pass walks the dipole list and asks its builder for a
 * new CouplingPlanes set whenever the level changes. It then stamps every dipole's weighted
 * couplings into the field planes, following a constant table of three terms per plane.
 * dipole_source_fields checks all cells first and clears the E planes before pass 1. It clears the
 * H planes once before pass 2, so passes 2 and 3 add into the same H planes.
 */
#include "engine/kernel/mdip_passes.hpp"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace sheet::kernel {
namespace {

enum Moment { mx, my, mz };

// One term of a field plane: sign·m_moment·(coupling plane).
struct Term {
    Moment moment;
    float sign;
    Coupling plane;
};

struct PlaneTerms {
    FieldPlane field;
    std::array<Term, 3> terms;
};

using C = Coupling;
// The electric table never reads the zz coupling; the other two tables read it only for Hz.
constexpr std::array<PlaneTerms, 2> kElectricTerms{{
    {FieldPlane::Ex, {{{mx, 1, C::xy}, {my, 1, C::yy}, {mz, 1, C::yz}}}},
    {FieldPlane::Ey, {{{mx, -1, C::xx}, {my, -1, C::xy}, {mz, -1, C::xz}}}},
}};
constexpr std::array<PlaneTerms, 3> kStaticTerms{{
    {FieldPlane::Hx, {{{mx, 1, C::xx}, {my, 1, C::xy}, {mz, 1, C::xz}}}},
    {FieldPlane::Hy, {{{mx, 1, C::xy}, {my, 1, C::yy}, {mz, 1, C::yz}}}},
    {FieldPlane::Hz, {{{mx, 1, C::xz}, {my, 1, C::yz}, {mz, 1, C::zz}}}},
}};
constexpr std::array<PlaneTerms, 3> kInducedTerms{{
    {FieldPlane::Hx, {{{mx, -1, C::xx}, {my, -1, C::xy}, {mz, 1, C::xz}}}},
    {FieldPlane::Hy, {{{mx, -1, C::xy}, {my, -1, C::yy}, {mz, 1, C::yz}}}},
    {FieldPlane::Hz, {{{mx, -1, C::xz}, {my, -1, C::yz}, {mz, -1, C::zz}}}},
}};

// One dipole's share of the planes of a pass: every field plane visited once, its three terms
// added in order.
template <std::size_t N>
void add_dipole(const GridGeometry& grid, const MagneticDipole& dipole, const CouplingPlanes& planes,
                const std::array<PlaneTerms, N>& table, FieldAccumulators& fields) {
    // Example: DX = DY = 100 m gives area 1e4 and area2 1e8, so a moment of 1e8 A·m² stamps with
    // weight 1.
    const float area = grid.cell_area();  // DX·DY in single precision
    const float area2 = area * area;
    for (const PlaneTerms& p : table) {
        // Each field plane is lent once per dipole, and all three terms are stamped inside that
        // single callback.
        fields.update(p.field, [&](std::span<float> re, std::span<float> im) {
            for (const Term& t : p.terms) {
                const std::complex<float> weight = t.sign * (dipole.m[t.moment] / area2);
                stamp(grid, dipole.i, dipole.j, weight, planes[t.plane], parity(t.plane), re, im);
            }
        });
    }
}

// Walks the list in order, building the planes for a dipole whose level |ZS| differs from the
// previous dipole's. Returns the number of builds.
template <class Build, std::size_t N>
int run_pass(const GridGeometry& grid, std::span<const MagneticDipole> dipoles, Build build,
             const std::array<PlaneTerms, N>& table, FieldAccumulators& fields) {
    // level starts empty, so the first dipole always triggers a build.
    std::optional<float> level;
    std::optional<CouplingPlanes> planes;
    int builds = 0;
    for (const MagneticDipole& dipole : dipoles) {
        const float here = std::abs(dipole.z);
        // Only consecutive dipoles share planes. Levels 5, 7, 5 in that order give three builds.
        if (level != here) {
            // build(dipole) is evaluated before emplace is entered, so resetting first frees the
            // old set before the new one is built.
            planes.reset();
            planes.emplace(build(dipole));
            level = here;
            ++builds;
        }
        add_dipole(grid, dipole, *planes, table, fields);
    }
    return builds;
}

// Indices are 1-based. The check runs before any plane is cleared, so a throw leaves the fields as
// they were.
void check_cells(const GridGeometry& grid, std::span<const MagneticDipole> dipoles) {
    for (const MagneticDipole& d : dipoles)
        if (d.i < 1 || d.i > grid.nx || d.j < 1 || d.j > grid.ny)
            throw std::invalid_argument("dipole_source_fields: a dipole cell lies outside the grid");
}

}  // namespace

void stamp(const GridGeometry& grid, int i, int j, std::complex<float> weight, const KernelGrid& K, Parity signs,
           std::span<float> re, std::span<float> im) {
    const std::size_t ny = static_cast<std::size_t>(grid.ny);
    const std::size_t n = static_cast<std::size_t>(grid.nx) * ny;
    // The planes are column-major with y fastest: element (a, b) sits at (b − 1)·ny + (a − 1).
    if (re.size() < n || im.size() < n || K.re.size() < n || K.im.size() < n)
        throw std::invalid_argument("stamp: planes smaller than the grid");
    const float wr = weight.real(), wi = weight.imag();
    for (int b = 1; b <= grid.nx; ++b) {
        const int db = b - i;
        const float sx = db < 0 ? static_cast<float>(signs.x) : 1.0f;
        const std::size_t column = static_cast<std::size_t>(b - 1) * ny;
        // K is indexed by offset magnitude: k = |Δb|·ny + |Δa|. Example: dipole (i, j) = (3, 2)
        // and element (a, b) = (1, 5) give Δb = 2 and Δa = −1, so k = 2·ny + 1 with sign signs.y.
        const std::size_t k_column = static_cast<std::size_t>(std::abs(db)) * ny;
        for (int a = 1; a <= grid.ny; ++a) {
            const int da = a - j;
            const float s = da < 0 ? sx * static_cast<float>(signs.y) : sx;
            const std::size_t k = k_column + static_cast<std::size_t>(std::abs(da));
            const float kr = s * K.re[k], ki = s * K.im[k];
            const std::size_t e = column + static_cast<std::size_t>(a - 1);
            // The complex product weight·s·K is written out in real and imaginary parts.
            re[e] += wr * kr - wi * ki;
            im[e] += wr * ki + wi * kr;
        }
    }
}

PlaneBuilds dipole_source_fields(const hankel::HankelFilters& filters, const DipoleModel& model,
                                 std::span<const MagneticDipole> dipoles, FieldAccumulators& fields,
                                 const fft::WorkerPool* pool) {
    const GridGeometry& grid = model.grid;
    check_cells(grid, dipoles);
    PlaneBuilds builds;

    fields.clear(FieldPlane::Ex);
    fields.clear(FieldPlane::Ey);
    builds.electric = run_pass(
        grid, dipoles,
        [&](const MagneticDipole& d) {
            // z is widened to double before the absolute value, giving the electric level |ZS|.
            return spectral_planes(filters, model.earth, DipolePass::electric, grid, std::abs(double{d.z}), pool);
        },
        kElectricTerms, fields);

    fields.clear(FieldPlane::Hx);
    fields.clear(FieldPlane::Hy);
    fields.clear(FieldPlane::Hz);
    builds.statics = run_pass(
        grid, dipoles,
        [&](const MagneticDipole& d) { return static_planes(grid, double{model.zrecv} - double{d.z}, pool); },
        kStaticTerms, fields);
    // The H planes are not cleared again, so induced terms add onto the static ones.
    builds.induced = run_pass(
        grid, dipoles,
        [&](const MagneticDipole& d) {
            return spectral_planes(filters, model.earth, DipolePass::induced, grid,
                                   std::abs(double{model.zrecv} + double{d.z}), pool);
        },
        kInducedTerms, fields);
    return builds;
}

}  // namespace sheet::kernel
