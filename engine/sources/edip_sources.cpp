#include "engine/sources/edip_sources.hpp"

#include <algorithm>

#include "engine/solver/kernel_step.hpp"
#include "engine/model/model_planes.hpp"

namespace sheet::engine {

namespace {

using kernel::FieldPlane;

bool electric_dipole_run(const SheetRun& run) { return run.config.SYB == SourceMode::EDIP; }

bool cell_listed_before(const Model& m, int k) {
    for (int earlier = 0; earlier < k; ++earlier)
        if (m.IS_DPL[earlier] == m.IS_DPL[k] && m.JS_DPL[earlier] == m.JS_DPL[k]) return true;
    return false;
}

kernel::FieldPlanes normal_fields(SheetRun& run, kernel::NormalFields which) {
    if (!run.filters) run.filters.emplace();
    const std::vector<kernel::ElectricDipole> dipoles = electric_dipoles_with_densities(run);
    kernel::FieldPlanes fields(run.model.NX, run.model.NY);
    kernel::electric_dipole_fields(*run.filters, kernel_model(run.model, run.model.Snorm), dipoles, which, fields);
    return fields;
}

void write_field(SheetRun& run, const kernel::FieldPlanes& fields, FieldPlane plane, std::int32_t record) {
    run.workPlanes().write(record, fields.re(plane), fields.im(plane));
}

}  // namespace

std::vector<kernel::ElectricDipole> electric_dipoles_with_densities(SheetRun& run) {
    const Model& m = run.model;
    const std::size_t n = static_cast<std::size_t>(m.NX) * static_cast<std::size_t>(m.NY);
    std::vector<float> xre(n), xim(n), yre(n), yim(n);
    const PlaneFile file = run.workPlanes();
    file.read(run.plan.work.sourceX, xre, xim);
    file.read(run.plan.work.sourceY, yre, yim);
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

void run_edip_sources(SheetRun& run) {
    const kernel::FieldPlanes fields = normal_fields(run, kernel::NormalFields::magnetic);
    const WorkFilePlan& w = run.plan.work;
    write_field(run, fields, FieldPlane::Hx, w.normalHx);
    write_field(run, fields, FieldPlane::Hy, w.normalHy);
    write_field(run, fields, FieldPlane::Hz, w.normalHz);
}

NormalElectricField::NormalElectricField(SheetRun& run) : run_(run) {
    if (!electric_dipole_run(run)) return;
    const kernel::FieldPlanes fields = normal_fields(run, kernel::NormalFields::electric);
    const auto copy = [](std::span<const float> from) { return std::vector<float>(from.begin(), from.end()); };
    computed_ = {copy(fields.re(FieldPlane::Ex)), copy(fields.im(FieldPlane::Ex)), copy(fields.re(FieldPlane::Ey)),
                 copy(fields.im(FieldPlane::Ey))};
}

void NormalElectricField::read(int component, fft::PlaneView out) const {
    if (!electric_dipole_run(run_)) {
        const WorkFilePlan& w = run_.plan.work;
        run_.workPlanes().read(component == 0 ? w.sourceX : w.sourceY, out.re, out.im);
        return;
    }
    const std::vector<float>& re = computed_[static_cast<std::size_t>(2 * component)];
    const std::vector<float>& im = computed_[static_cast<std::size_t>(2 * component + 1)];
    std::copy(re.begin(), re.end(), out.re.begin());
    std::copy(im.begin(), im.end(), out.im.begin());
}

}  // namespace sheet::engine
