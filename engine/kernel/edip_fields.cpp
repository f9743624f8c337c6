/*
 * Computes the normal fields of horizontal electric dipoles by building one family of
 * cell-integral kernels and stamping every dipole onto the field planes. electric_dipole_fields
 * first checks the dipole cells and builds the kernel basis. It then builds only the kernels of
 * the requested family and hands them, with that family's term table, to stamp_family.
 * stamp_family clears each plane of the family and adds sign·P/(DX·DY) times a kernel, for each
 * dipole and each of the plane's two terms. FieldPlanes keeps the five planes in memory, indexed
 * by the FieldPlane value.
 */
#include "engine/kernel/edip_fields.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/kernel/static_corrections.hpp"

namespace sheet::kernel {
namespace {

// A kernel on the grid with the signs it takes at negative offsets.
struct SignedKernel {
    KernelGrid grid;
    Parity parity;
};

// The kernel record's mirror signs sx and sy become the parity used at negative offsets.
Parity parity_of(const KernelRecord& record) { return {record.signs.sx, record.signs.sy}; }

// One term of a field plane: sign·P_component·(kernel).
struct Term {
    int component;  // 0: Px, 1: Py
    float sign;
    // Indexes the vector built by electric_kernels or magnetic_kernels, so their push_back order
    // must match the tables; e.g. magnetic index 3 is H_zx.
    int kernel;  // index into the kernel set of the family
};

struct PlaneTerms {
    FieldPlane field;
    // Every plane sums exactly two terms, one for Px and one for Py.
    std::array<Term, 2> terms;
};

// The electric family: the kernels 𝒢xx, 𝒢xy, 𝒢yy.
constexpr std::array<PlaneTerms, 2> kElectricTerms{{
    {FieldPlane::Ex, {{{0, 1, 0}, {1, 1, 1}}}},
    {FieldPlane::Ey, {{{0, 1, 1}, {1, 1, 2}}}},
}};
// The magnetic family: the kernels HSxx, HSxy, HSyy, H_zx, H_zy.
constexpr std::array<PlaneTerms, 3> kMagneticTerms{{
    {FieldPlane::Hx, {{{0, -1, 1}, {1, -1, 2}}}},
    {FieldPlane::Hy, {{{0, 1, 0}, {1, 1, 1}}}},
    {FieldPlane::Hz, {{{0, 1, 3}, {1, 1, 4}}}},
}};

// 𝒢 = (JS − 1)/(2·Sn): the identity is DX·DY at the self element of JSxx and JSyy.
std::vector<SignedKernel> electric_kernels(const GridGeometry& grid, const KernelBasis& basis) {
    JsKernels js = js_kernels(grid, basis, static_tables(grid.dx, grid.dy));
    // JS holds 2·S0·𝒢 + 1, with the identity as DX·DY at element (1, 1); subtracting it leaves
    // 2·S0·𝒢. JSxy carries no identity and is left alone.
    js.xx.add_real(1, 1, -grid.cell_area());
    js.yy.add_real(1, 1, -grid.cell_area());
    // 0.5/S0 turns 2·S0·𝒢 into 𝒢; e.g. s0 = 10 gives a factor of 0.05, applied to all three
    // kernels.
    const auto factor = static_cast<float>(0.5 / basis.setup.s0);
    std::vector<SignedKernel> k;
    k.push_back({std::move(js.xx), parity_of(kJSxx)});
    k.push_back({std::move(js.xy), parity_of(kJSxy)});
    k.push_back({std::move(js.yy), parity_of(kJSyy)});
    for (SignedKernel& s : k) s.grid.scale(factor);
    return k;
}

// The magnetic kernels are used as built, with no identity removed and no scaling.
std::vector<SignedKernel> magnetic_kernels(const GridGeometry& grid, const KernelBasis& basis) {
    HsKernels hs = hs_kernels(grid, basis, static_tables(grid.dx, grid.dy));
    HzKernels hz = hz_kernels(grid, basis);
    std::vector<SignedKernel> k;
    k.push_back({std::move(hs.xx), parity_of(kHSxx)});
    k.push_back({std::move(hs.xy), parity_of(kHSxy)});
    k.push_back({std::move(hs.yy), parity_of(kHSyy)});
    k.push_back({std::move(hz.zx), parity_of(kH_zx)});
    k.push_back({std::move(hz.zy), parity_of(kH_zy)});
    return k;
}

void check_cells(const GridGeometry& grid, std::span<const ElectricDipole> dipoles) {
    // Dipole cells are 1-based; i is checked against nx and j against ny. This runs before any
    // kernel is built, so a bad dipole leaves every plane untouched.
    for (const ElectricDipole& d : dipoles)
        if (d.i < 1 || d.i > grid.nx || d.j < 1 || d.j > grid.ny)
            throw std::invalid_argument("electric_dipole_fields: a dipole cell lies outside the grid");
}

template <std::size_t N>
void stamp_family(const GridGeometry& grid, std::span<const ElectricDipole> dipoles,
                  const std::vector<SignedKernel>& kernels, const std::array<PlaneTerms, N>& table,
                  FieldAccumulators& fields) {
    const float area = grid.cell_area();
    for (const PlaneTerms& p : table) {
        // Clearing first makes each plane of the family hold only these dipoles; the planes of the
        // other family are not touched.
        fields.clear(p.field);
        fields.update(p.field, [&](std::span<float> re, std::span<float> im) {
            for (const ElectricDipole& d : dipoles) {
                for (const Term& t : p.terms) {
                    const SignedKernel& k = kernels[static_cast<std::size_t>(t.kernel)];
                    // The kernel values are cell integrals, so P is divided by DX·DY. For example,
                    // Hx's term {0, −1, 1} gives weight −Px/area on HSxy.
                    const std::complex<float> weight = t.sign * (d.P[static_cast<std::size_t>(t.component)] / area);
                    stamp(grid, d.i, d.j, weight, k.grid, k.parity, re, im);
                }
            }
        });
    }
}

}  // namespace

void electric_dipole_fields(const hankel::HankelFilters& filters, const KernelModel& model,
                            std::span<const ElectricDipole> dipoles, NormalFields which, FieldAccumulators& fields) {
    const GridGeometry grid{model.nx, model.ny, model.dx, model.dy};
    check_cells(grid, dipoles);
    // No pool is passed, so the near and far tables are computed one after the other.
    const KernelBasis basis = kernel_basis(filters, model);
    if (which == NormalFields::electric)
        stamp_family(grid, dipoles, electric_kernels(grid, basis), kElectricTerms, fields);
    else
        stamp_family(grid, dipoles, magnetic_kernels(grid, basis), kMagneticTerms, fields);
}

// Each of the five planes starts as an nx·ny grid of zeros.
FieldPlanes::FieldPlanes(int nx, int ny)
    : planes_{KernelGrid(nx, ny), KernelGrid(nx, ny), KernelGrid(nx, ny), KernelGrid(nx, ny), KernelGrid(nx, ny)} {}

void FieldPlanes::clear(FieldPlane plane) {
    KernelGrid& p = planes_[index(plane)];
    std::fill(p.re.begin(), p.re.end(), 0.0f);
    std::fill(p.im.begin(), p.im.end(), 0.0f);
}

// add writes straight into the plane's re and im vectors; update does not clear, so repeated calls
// accumulate.
void FieldPlanes::update(FieldPlane plane, const Add& add) {
    KernelGrid& p = planes_[index(plane)];
    add(p.re, p.im);
}

}  // namespace sheet::kernel
