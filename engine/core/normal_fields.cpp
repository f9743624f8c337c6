/*
 * Builds the normal fields of a source on an operator's model, choosing a path by the source's
 * alternative. A plane wave gives one value per component for every cell, taken from the
 * layered-earth normal response. An electric dipole list is merged to one dipole per cell and goes
 * to the kernel twice, first for the magnetic and then for the electric components. A magnetic
 * dipole list keeps the last dipole of each cell and goes to the kernel once, on the operator's
 * workers. Each path copies the kernel planes into NormalPlanes.
 */
#include "engine/core/normal_fields.hpp"

#include <algorithm>

#include "engine/kernel/edip_fields.hpp"
#include "engine/kernel/mdip_passes.hpp"
#include "engine/kernel/mdip_spectra.hpp"

namespace sheet::core {

namespace {

using kernel::FieldPlane;

void fill(engine::GridPlanePair& p, std::complex<float> value) {
    std::ranges::fill(p.re, value.real());
    std::ranges::fill(p.im, value.imag());
}

void copy(const kernel::FieldPlanes& fields, FieldPlane plane, engine::GridPlanePair& to) {
    engine::copy_plane({fields.re(plane), fields.im(plane)}, to.view());
}

bool same_cell(const auto& a, const auto& b) { return a.i == b.i && a.j == b.j; }

// The deck keeps one value per cell, the last given there; the list, like the modelling
// program's, keeps each cell at the place of its first dipole.
std::vector<kernel::ElectricDipole> electric_dipoles(const std::vector<ElectricDipole>& list) {
    std::vector<kernel::ElectricDipole> dipoles;
    for (auto d = list.begin(); d != list.end(); ++d) {
        // A cell met earlier is skipped: for A(2,3), B(5,5), C(2,3) the result is (2,3) with C's
        // moment, then (5,5).
        if (std::any_of(list.begin(), d, [&](const ElectricDipole& e) { return same_cell(e, *d); })) continue;
        // Searching from the back finds the last dipole in this cell, which may be *d itself.
        const auto last = std::find_if(list.rbegin(), list.rend(), [&](const ElectricDipole& e) {
            return same_cell(e, *d);
        });
        dipoles.push_back({d->i, d->j, {last->Px, last->Py}});
    }
    return dipoles;
}

// A magnetic dipole whose cell a later dipole takes again is left out, as in the modelling program.
std::vector<kernel::MagneticDipole> magnetic_dipoles(const std::vector<MagneticDipole>& list) {
    std::vector<kernel::MagneticDipole> dipoles;
    for (auto d = list.begin(); d != list.end(); ++d) {
        // Only a dipole with no later one in its cell is kept: for A(2,3), B(5,5), C(2,3) the
        // result is B, C.
        if (std::any_of(d + 1, list.end(), [&](const MagneticDipole& e) { return same_cell(e, *d); })) continue;
        dipoles.push_back({d->i, d->j, d->z, {d->mx, d->my, d->mz}});
    }
    return dipoles;
}

NormalPlanes plane_wave(Operator::Parts& op, const PlaneWave& wave, std::size_t NXY) {
    const hankel::NormalResponse normal =
        hankel::normal_response(op.period, op.section.section(op.model.earth.NLAYER()));
    const hankel::PlaneWaveNormalField f =
        hankel::plane_wave_normal_field(normal.re_z, normal.im_z, op.model.Snorm, wave.angle);
    NormalPlanes n(NXY);
    // H is real and uniform and Hz is zero; only the E components carry a complex amplitude.
    fill(n.Hx, {f.h0x, 0.0f});
    fill(n.Hy, {f.h0y, 0.0f});
    fill(n.Hz, {0.0f, 0.0f});
    fill(n.Ex, f.e0x);
    fill(n.Ey, f.e0y);
    return n;
}

NormalPlanes electric(Operator::Parts& op, const std::vector<ElectricDipole>& list, std::size_t NXY) {
    const std::vector<kernel::ElectricDipole> dipoles = electric_dipoles(list);
    const Grid& g = op.model.grid;
    NormalPlanes n(NXY);
    kernel::FieldPlanes fields(g.NX, g.NY);
    kernel::electric_dipole_fields(op.filters, op.kernel_model(), dipoles, kernel::NormalFields::magnetic, fields);
    copy(fields, FieldPlane::Hx, n.Hx);
    copy(fields, FieldPlane::Hy, n.Hy);
    copy(fields, FieldPlane::Hz, n.Hz);
    // This call overwrites the same planes, so the H components must be copied out before it.
    kernel::electric_dipole_fields(op.filters, op.kernel_model(), dipoles, kernel::NormalFields::electric, fields);
    copy(fields, FieldPlane::Ex, n.Ex);
    copy(fields, FieldPlane::Ey, n.Ey);
    return n;
}

NormalPlanes magnetic(Operator::Parts& op, const std::vector<MagneticDipole>& list, std::size_t NXY) {
    const Grid& g = op.model.grid;
    // The model passes the grid, the earth built from the period, Snorm, the section and the gap's
    // effective thickness, and the receiver level.
    const kernel::DipoleModel model{
        kernel::GridGeometry{g.NX, g.NY, g.DX, g.DY},
        kernel::dipole_earth(op.period, op.model.Snorm, op.section.section(op.model.earth.NLAYER()),
                             op.section.dz.front()),
        op.model.receiver_level};
    kernel::FieldPlanes fields(g.NX, g.NY);
    kernel::dipole_source_fields(op.filters, model, magnetic_dipoles(list), fields, &op.workers);
    NormalPlanes n(NXY);
    copy(fields, FieldPlane::Ex, n.Ex);
    copy(fields, FieldPlane::Ey, n.Ey);
    copy(fields, FieldPlane::Hx, n.Hx);
    copy(fields, FieldPlane::Hy, n.Hy);
    copy(fields, FieldPlane::Hz, n.Hz);
    return n;
}

}  // namespace

NormalPlanes normal_planes(Operator::Parts& op, const Source& source) {
    const std::size_t NXY = op.model.grid.cells();
    if (const auto* wave = std::get_if<PlaneWave>(&source)) return plane_wave(op, *wave, NXY);
    if (const auto* list = std::get_if<std::vector<ElectricDipole>>(&source)) return electric(op, *list, NXY);
    return magnetic(op, std::get<std::vector<MagneticDipole>>(source), NXY);
}

}  // namespace sheet::core
