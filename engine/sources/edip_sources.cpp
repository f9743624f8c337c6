/*
 * Builds the normal fields of the electric-dipole source from the current densities P that model
 * input left in the source planes. The dipole list is read with the densities at its cells, each
 * cell once, and handed with the sheet model to the kernel's dipole field routine. The magnetic
 * field goes to the three normal-field planes, while NormalElectricField keeps the electric field.
 * That class computes its planes once at construction in an electric-dipole run, and otherwise
 * reads the source planes at each call.
 */
#include "engine/sources/edip_sources.hpp"

#include <algorithm>

#include "engine/model/model_planes.hpp"
#include "engine/model/kernel_model.hpp"

namespace sheet::engine {

namespace {

using kernel::FieldPlane;

bool electric_dipole_run(const RunConfig& config) { return config.SYB == SourceMode::EDIP; }

// True when an earlier entry names the same cell, so only the first entry of each cell becomes a
// dipole; five entries make at most 0+1+2+3+4 = 10 comparisons.
bool cell_listed_before(const Model& m, int k) {
    for (int earlier = 0; earlier < k; ++earlier)
        if (m.IS_DPL[earlier] == m.IS_DPL[k] && m.JS_DPL[earlier] == m.JS_DPL[k]) return true;
    return false;
}

kernel::FieldPlanes normal_fields(const Model& m, const WorkFile& work, Workspace& workspace,
                                  kernel::NormalFields which) {
    // The filter tables are built only when absent, and they stay in the workspace for later
    // calls.
    if (!workspace.filters) workspace.filters.emplace();
    const std::vector<kernel::ElectricDipole> dipoles = electric_dipoles_with_densities(m, work);
    kernel::FieldPlanes fields(m.NX, m.NY);
    kernel::electric_dipole_fields(*workspace.filters, kernel_model(m, m.Snorm), dipoles, which, fields);
    return fields;
}

void write_normal_h(const WorkFile& work, const kernel::FieldPlanes& fields, FieldPlane plane, Component c) {
    work.write_normal_h(c, {fields.re(plane), fields.im(plane)});
}

}  // namespace

std::vector<kernel::ElectricDipole> electric_dipoles_with_densities(const Model& m, const WorkFile& work) {
    // The product is formed in size_t, so NX·NY is never formed in int.
    const std::size_t n = static_cast<std::size_t>(m.NX) * static_cast<std::size_t>(m.NY);
    std::vector<float> xre(n), xim(n), yre(n), yim(n);
    work.read_source(Component::x, {xre, xim});
    work.read_source(Component::y, {yre, yim});
    std::vector<kernel::ElectricDipole> dipoles;
    for (int k = 0; k < m.NS_DPL; ++k) {
        if (cell_listed_before(m, k)) continue;
        kernel::ElectricDipole d;
        d.i = m.IS_DPL[k];
        d.j = m.JS_DPL[k];
        const std::size_t cell = cell_index(d.i, d.j, m.NY);
        d.P = {std::complex<float>{xre[cell], xim[cell]}, std::complex<float>{yre[cell], yim[cell]}};
        dipoles.push_back(d);
    }
    return dipoles;
}

void run_edip_sources(const Model& m, const WorkFile& work, Workspace& workspace) {
    const kernel::FieldPlanes fields = normal_fields(m, work, workspace, kernel::NormalFields::magnetic);
    write_normal_h(work, fields, FieldPlane::Hx, Component::x);
    write_normal_h(work, fields, FieldPlane::Hy, Component::y);
    write_normal_h(work, fields, FieldPlane::Hz, Component::z);
}

NormalElectricField::NormalElectricField(const Model& m, const RunConfig& config, const WorkFile& work,
                                         Workspace& workspace)
    : work_(work), computed_here_(electric_dipole_run(config)) {
    // Outside electric-dipole runs computed_ stays empty and read() goes to the work file.
    if (!computed_here_) return;
    const kernel::FieldPlanes fields = normal_fields(m, work, workspace, kernel::NormalFields::electric);
    // The planes are copied because `fields` is local and is gone when the constructor returns.
    const auto copy = [](std::span<const float> from) { return std::vector<float>(from.begin(), from.end()); };
    computed_ = {copy(fields.re(FieldPlane::Ex)), copy(fields.im(FieldPlane::Ex)), copy(fields.re(FieldPlane::Ey)),
                 copy(fields.im(FieldPlane::Ey))};
}

void NormalElectricField::read(Component c, fft::PlaneView out) const {
    if (!computed_here_) {
        work_.read_source(c, out);
        return;
    }
    // Component x takes entries 0 and 1, and y takes 2 and 3.
    const std::size_t first = c == Component::x ? 0 : 2;
    const std::vector<float>& re = computed_[first];
    const std::vector<float>& im = computed_[first + 1];
    std::copy(re.begin(), re.end(), out.re.begin());
    std::copy(im.begin(), im.end(), out.im.begin());
}

}  // namespace sheet::engine
