#include "engine/sources/mdip_sources.hpp"

#include <algorithm>
#include <vector>

#include "engine/kernel/edip_fields.hpp"
#include "engine/kernel/mdip_passes.hpp"
#include "engine/model/model_planes.hpp"

namespace sheet::engine {

namespace {

using kernel::FieldPlane;
using kernel::MagneticDipole;

// Model input keeps one moment per cell: a later dipole in a cell replaces an earlier one there.
// So does the list: a dipole whose cell a later dipole takes again is left out. (Taking the
// cell's moment for both would count the later dipole twice and put its moment at the earlier
// dipole's level as well.)
bool replaced_later(const Model& m, int k) {
    for (int later = k + 1; later < m.NS_DPL; ++later)
        if (m.IS_DPL[later] == m.IS_DPL[k] && m.JS_DPL[later] == m.JS_DPL[k]) return true;
    return false;
}

// The dipole list with the moments of the planes Mx, My, Mz at the dipole cells.
std::vector<MagneticDipole> dipoles_with_moments(const Model& m, const WorkFile& work) {
    const auto NXY = static_cast<std::size_t>(m.NXY);
    std::array<GridPlanePair, 3> moments{GridPlanePair(NXY), GridPlanePair(NXY), GridPlanePair(NXY)};
    work.read_normal_h(Component::x, moments[0].view());
    work.read_normal_h(Component::y, moments[1].view());
    work.read_normal_h(Component::z, moments[2].view());

    std::vector<MagneticDipole> dipoles;
    for (int k = 0; k < m.NS_DPL; ++k) {
        if (replaced_later(m, k)) continue;
        MagneticDipole d;
        d.i = m.IS_DPL[k];
        d.j = m.JS_DPL[k];
        d.z = m.ZS_DPL[k];
        const std::size_t cell = cell_index(d.i, d.j, m.NY);
        for (int c = 0; c < 3; ++c) d.m[c] = {moments[c].re[cell], moments[c].im[cell]};
        dipoles.push_back(d);
    }
    return dipoles;
}

kernel::DipoleModel dipole_model(const Model& m) {
    const hankel::LayeredSection section{m.NLAYER, m.DZ, m.SIGMA};
    return {kernel::GridGeometry{m.NX, m.NY, m.DX, m.DY}, kernel::dipole_earth(m.T, m.Snorm, section, m.DZ0), m.ZRECV};
}

}  // namespace

void run_mdip_sources(const Model& m, const WorkFile& work, Workspace& workspace) {
    // A run restarted at step 1 has had no kernel step to leave the filter tables.
    if (!workspace.filters) workspace.filters.emplace();
    const std::vector<MagneticDipole> dipoles = dipoles_with_moments(m, work);
    kernel::FieldPlanes fields(m.NX, m.NY);
    kernel::dipole_source_fields(*workspace.filters, dipole_model(m), dipoles, fields, &workspace.workers());
    const auto plane = [&](FieldPlane p) { return fft::ConstPlaneView(fields.re(p), fields.im(p)); };
    work.write_source(Component::x, plane(FieldPlane::Ex));
    work.write_source(Component::y, plane(FieldPlane::Ey));
    work.write_normal_h(Component::x, plane(FieldPlane::Hx));
    work.write_normal_h(Component::y, plane(FieldPlane::Hy));
    work.write_normal_h(Component::z, plane(FieldPlane::Hz));
}

}  // namespace sheet::engine
