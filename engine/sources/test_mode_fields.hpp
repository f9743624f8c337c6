// The closed-form model of the test mode: a smooth radial conductance anomaly in a thin sheet
// over an almost insulating earth, excited by an azimuthal electric field of the same symmetry.
//
// With the cell coordinates x_i = -NX*DX/2 + (i-1)*DX, y_j = -NY*DY/2 + (j-1)*DY relative to the
// grid centre, r = sqrt(x^2 + y^2), rho = r/a and s = sqrt(1 + rho^2), the sheet conductance is
// S = Snorm*(1 + A0/s^5) and every field is azimuthal (E) or radial (horizontal H) with the unit
// vector (x/r, y/r), taken as (0, 0) at r = 0. All values are single precision; planes run
// y fastest: element (i, j) is (i-1)*NY + (j-1).
#pragma once
#include <span>

namespace sheet::engine {

// The anomaly's amplitude and radius, with the grid and the period they live on.
struct TestModel {
    int NX = 0, NY = 0;
    float DX = 0.0f, DY = 0.0f;
    float Snorm = 0.0f;  // normal conductance SMLT*SNRM
    float T = 0.0f;      // period, s
    float A0 = 0.0f;     // test amplitude
    float a = 0.0f;      // test radius, m
};

// The test amplitude of a sheet: the larger of Smax/Snorm - 1 and |Smin/Snorm - 1| (0 when every
// cell holds Snorm). S is a grid plane in either order.
float test_amplitude(std::span<const float> S, float Snorm);

// The test radius: half the shorter side of the grid over (A0/0.1)^0.2, so that the relative
// anomaly A0/rho^5 has fallen to 0.1 at half the shorter side. A0 must be positive.
float test_radius(float A0, int NX, int NY, float DX, float DY);

// omega*mu0 = 2*pi*mu0/T.
float omega_mu0(float T);

// A complex grid plane as its real and imaginary parts.
struct TestPlane {
    std::span<float> re;
    std::span<float> im;
};

// The anomalous sheet S = Snorm*(1 + A0/s^5) in every cell.
void test_conductance(const TestModel& m, std::span<float> S);

// The excitation of step 1: E0 = (-y/r, x/r)*(f + i*g) with f = rho*(1 - 5/s^2) and
// g = rho*F*(1 + A0/s^5), F = omega*mu0*a*Snorm/2.
void test_source_field(const TestModel& m, TestPlane E0x, TestPlane E0y);

// The normal vertical magnetic field of step 1:
// H0z = Snorm*(1 - (A0/2)*(3 - 5/s^2)/s^5) - i*(2/(a*omega*mu0))*(1 - 5/s^4).
void test_normal_hz(const TestModel& m, TestPlane H0z);

// The closed-form electric field at the sheet: E = (-y/r, x/r)*(f + i*h) with h = rho*F.
void reference_electric_field(const TestModel& m, TestPlane Ex, TestPlane Ey);

// The real parts of the closed-form anomalous horizontal magnetic field (the imaginary parts are
// 0): (Hx, Hy) = q*(x/r, y/r) with q = -(1 - 5/s^2)*rho*(Snorm*A0/2)/s^5.
void reference_horizontal_field(const TestModel& m, std::span<float> Hx, std::span<float> Hy);

// The imaginary part of the closed-form vertical magnetic field, -(2/(a*omega*mu0))*(1 - 5/s^4)
// (its real part is Snorm everywhere).
void reference_vertical_field_im(const TestModel& m, std::span<float> imHz);

}  // namespace sheet::engine
