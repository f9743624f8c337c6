/*
 * Writes the plane-wave normal fields as uniform planes. The layered-earth normal field is
 * evaluated once from the set-up impedance, Snorm and the polarization angle, and each value then
 * fills every cell of its work-file plane.
 */
#include "engine/sources/plane_wave_source.hpp"

#include <complex>

namespace sheet::engine {

namespace {

// A uniform complex plane (re, im).
struct UniformPlane {
    UniformPlane(const Model& m, std::complex<float> value)
        : re(static_cast<std::size_t>(m.NXY), value.real()), im(static_cast<std::size_t>(m.NXY), value.imag()) {}
    GridPlane re, im;
    fft::ConstPlaneView view() const { return {re, im}; }
};

}  // namespace

void write_plane_wave_source(const Model& m, const SetUpValues& values, const WorkFile& work) {
    const hankel::PlaneWaveNormalField f =
        hankel::plane_wave_normal_field(values.normal.re_z, values.normal.im_z, m.Snorm, m.polarization_angle);
    // Only the electric values are complex: the two horizontal H values are written with a zero
    // imaginary part, and Hz is zero.
    work.write_normal_h(Component::x, UniformPlane(m, {f.h0x, 0.0f}).view());
    work.write_normal_h(Component::y, UniformPlane(m, {f.h0y, 0.0f}).view());
    work.write_normal_h(Component::z, UniformPlane(m, {0.0f, 0.0f}).view());
    work.write_source(Component::x, UniformPlane(m, f.e0x).view());
    work.write_source(Component::y, UniformPlane(m, f.e0y).view());
}

}  // namespace sheet::engine
