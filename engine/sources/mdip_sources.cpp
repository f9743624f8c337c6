#include "engine/sources/mdip_sources.hpp"

#include <algorithm>
#include <vector>

#include "engine/kernel/mdip_passes.hpp"
#include "engine/model/model_planes.hpp"

namespace sheet::engine {

namespace {

using kernel::FieldPlane;
using kernel::MagneticDipole;

// The five field planes as work-file records, read and written a plane pair at a time through
// a complex plane of its own.
class WorkFileFields : public kernel::FieldAccumulators {
public:
    explicit WorkFileFields(SheetRun& run)
        : run_(run), file_(run.workPlanes()), buffer_(grid_plane_pair(run)) {}

    void clear(FieldPlane plane) override {
        std::ranges::fill(buffer_.re, 0.0f);
        std::ranges::fill(buffer_.im, 0.0f);
        file_.write(record(plane), buffer_.re, buffer_.im);
    }

    void update(FieldPlane plane, const Add& add) override {
        file_.read(record(plane), buffer_.re, buffer_.im);
        add(buffer_.re, buffer_.im);
        file_.write(record(plane), buffer_.re, buffer_.im);
    }

private:
    std::int32_t record(FieldPlane plane) const {
        const WorkFilePlan& w = run_.plan.work;
        switch (plane) {
        case FieldPlane::Ex: return w.sourceX;
        case FieldPlane::Ey: return w.sourceY;
        case FieldPlane::Hx: return w.normalHx;
        case FieldPlane::Hy: return w.normalHy;
        default: return w.normalHz;
        }
    }

    SheetRun& run_;
    PlaneFile file_;
    GridPlanePair buffer_;
};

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
std::vector<MagneticDipole> dipoles_with_moments(SheetRun& run) {
    const WorkFilePlan& w = run.plan.work;
    const PlaneFile file = run.workPlanes();
    std::array<GridPlanePair, 3> moments{grid_plane_pair(run), grid_plane_pair(run), grid_plane_pair(run)};
    file.read(w.normalHx, moments[0].re, moments[0].im);
    file.read(w.normalHy, moments[1].re, moments[1].im);
    file.read(w.normalHz, moments[2].re, moments[2].im);

    const Model& m = run.model;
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
    return {kernel::GridGeometry{m.NX, m.NY, m.DX, m.DY}, kernel::dipole_earth(m.T, m.Snorm, section, m.DZ0),
            m.ZRECV};
}

}  // namespace

void run_mdip_sources(SheetRun& run) {
    // A run restarted at step 1 has had no kernel step to leave the filter tables.
    if (!run.filters) run.filters.emplace();
    const std::vector<MagneticDipole> dipoles = dipoles_with_moments(run);
    WorkFileFields fields(run);
    kernel::dipole_source_fields(*run.filters, dipole_model(run.model), dipoles, fields, &run.workers());
}

}  // namespace sheet::engine
