#include "engine/sources/plane_wave_source.hpp"

#include <complex>

namespace sheet::engine {

namespace {

// Writes a uniform complex plane (re, im) to a work-file record.
void write_uniform(SheetRun& run, std::int32_t record, std::complex<float> value) {
    const auto NXY = static_cast<std::size_t>(run.model.NXY);
    run.workPlanes().write(record, GridPlane(NXY, value.real()), GridPlane(NXY, value.imag()));
}

}  // namespace

void write_plane_wave_source(SheetRun& run) {
    const WorkFilePlan& plan = run.plan.work;
    const hankel::PlaneWaveNormalField f = hankel::plane_wave_normal_field(
        run.normal.re_z, run.normal.im_z, run.model.Snorm, run.model.polarizationAngle);
    write_uniform(run, plan.normalHx, {f.h0x, 0.0f});
    write_uniform(run, plan.normalHy, {f.h0y, 0.0f});
    write_uniform(run, plan.normalHz, {0.0f, 0.0f});
    write_uniform(run, plan.sourceX, f.e0x);
    write_uniform(run, plan.sourceY, f.e0y);
}

}  // namespace sheet::engine
