#include "engine/sources/plane_wave_source.hpp"

#include <complex>

namespace sheet::engine {

namespace {

// A uniform complex plane (re, im).
struct UniformPlane {
    UniformPlane(const SheetRun& run, std::complex<float> value)
        : re(static_cast<std::size_t>(run.model.NXY), value.real()),
          im(static_cast<std::size_t>(run.model.NXY), value.imag()) {}
    GridPlane re, im;
    fft::ConstPlaneView view() const { return {re, im}; }
};

}  // namespace

void write_plane_wave_source(SheetRun& run) {
    const hankel::PlaneWaveNormalField f = hankel::plane_wave_normal_field(
        run.set_up.normal.re_z, run.set_up.normal.im_z, run.model.Snorm, run.model.polarizationAngle);
    const WorkFile& work = run.files.work;
    work.write_normal_h(Component::x, UniformPlane(run, {f.h0x, 0.0f}).view());
    work.write_normal_h(Component::y, UniformPlane(run, {f.h0y, 0.0f}).view());
    work.write_normal_h(Component::z, UniformPlane(run, {0.0f, 0.0f}).view());
    work.write_source(Component::x, UniformPlane(run, f.e0x).view());
    work.write_source(Component::y, UniformPlane(run, f.e0y).view());
}

}  // namespace sheet::engine
