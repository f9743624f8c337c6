/*
 * Evaluates the closed-form test model cell by cell. The offset of each cell from the grid centre
 * is reduced to a unit vector, rho and the powers of s. Every public routine walks the grid in
 * y-fastest order through for_each_cell and writes one formula per cell, and put_azimuthal turns
 * the electric values into azimuthal vectors. The test amplitude and radius fix A0 and a before
 * any cell formula runs.
 */
#include "engine/sources/test_mode_fields.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sheet::engine {

namespace {

// The radial quantities of one cell.
struct CellGeometry {
    float ux = 0.0f, uy = 0.0f;  // the unit vector (x/r, y/r), (0, 0) at the centre
    float rho = 0.0f;            // r/a
    float s2 = 0.0f;             // s^2 = 1 + rho^2
    float s4 = 0.0f;
    float s5 = 0.0f;
};

CellGeometry cell_geometry(const TestModel& m, int i, int j) {
    // With NX = 4 and DX = 100, the x values of i = 1..4 are -200, -100, 0 and 100, so cell i = 3
    // lies on the centre line.
    const float x = -static_cast<float>(m.NX) * m.DX / 2.0f + static_cast<float>(i - 1) * m.DX;
    const float y = -static_cast<float>(m.NY) * m.DY / 2.0f + static_cast<float>(j - 1) * m.DY;
    const float r = std::sqrt(x * x + y * y);
    CellGeometry g;
    // At r = 0 the unit vector stays (0, 0), which avoids the division and makes every azimuthal
    // and radial field zero in that cell; rho = 0 there gives s2 = s4 = s5 = 1.
    if (r > 0.0f) {
        g.ux = x / r;
        g.uy = y / r;
    }
    g.rho = r / m.a;
    g.s2 = 1.0f + g.rho * g.rho;
    g.s4 = g.s2 * g.s2;
    // s^5 is s^4 times s, where s is the square root of s2.
    g.s5 = g.s4 * std::sqrt(g.s2);
    return g;
}

// Calls fn(k, g) for every cell, k the element of the cell in a y-fastest plane.
template <typename Fn>
void for_each_cell(const TestModel& m, Fn fn) {
    std::size_t k = 0;
    for (int i = 1; i <= m.NX; ++i)
        for (int j = 1; j <= m.NY; ++j) fn(k++, cell_geometry(m, i, j));
}

// F = omega*mu0*a*Snorm/2.
float induction_factor(const TestModel& m) { return omega_mu0(m.T) * m.a * m.Snorm / 2.0f; }

// The real part of the azimuthal electric field, f = rho*(1 - 5/s^2).
float azimuthal_real(const CellGeometry& g) { return g.rho * (1.0f - 5.0f / g.s2); }

// An azimuthal field of magnitude (re, im) along (-y/r, x/r) into cell k of the two planes.
void put_azimuthal(std::size_t k, const CellGeometry& g, float re, float im, TestPlane Ex, TestPlane Ey) {
    Ex.re[k] = -g.uy * re;
    Ex.im[k] = -g.uy * im;
    Ey.re[k] = g.ux * re;
    Ey.im[k] = g.ux * im;
}

// The imaginary part of Hz, -(2/(a*omega*mu0))*(1 - 5/s^4).
float vertical_im(float scale, const CellGeometry& g) { return -scale * (1.0f - 5.0f / g.s4); }

}  // namespace

float test_amplitude(std::span<const float> S, float Snorm) {
    const auto [Smin, Smax] = std::ranges::minmax(S);
    const float above = Smax / Snorm - 1.0f;
    const float below = std::fabs(Smin / Snorm - 1.0f);
    // With Snorm = 10, Smin = 5 and Smax = 30, above = 2 and below = 0.5, so the amplitude is 2.
    return above > below ? above : below;
}

float test_radius(float A0, int NX, int NY, float DX, float DY) {
    const float L = std::min(static_cast<float>(NX) * DX, static_cast<float>(NY) * DY);
    // For a grid of 6400 by 3200, L = 3200. A0 = 3.2 then gives (32)^0.2 = 2 and a radius of
    // 1600/2 = 800.
    return (L / 2.0f) / std::pow(A0 / 0.1f, 0.2f);
}

float omega_mu0(float T) { return 7.895683520871486e-06f / T; }

void test_conductance(const TestModel& m, std::span<float> S) {
    for_each_cell(m, [&](std::size_t k, const CellGeometry& g) { S[k] = m.Snorm * (1.0f + m.A0 / g.s5); });
}

void test_source_field(const TestModel& m, TestPlane E0x, TestPlane E0y) {
    const float F = induction_factor(m);
    for_each_cell(m, [&](std::size_t k, const CellGeometry& g) {
        // Unlike the reference field, the imaginary part of the source carries the anomaly factor
        // (1 + A0/s^5).
        const float gIm = g.rho * F * (1.0f + m.A0 / g.s5);
        put_azimuthal(k, g, azimuthal_real(g), gIm, E0x, E0y);
    });
}

void test_normal_hz(const TestModel& m, TestPlane H0z) {
    const float scale = 2.0f / (m.a * omega_mu0(m.T));
    for_each_cell(m, [&](std::size_t k, const CellGeometry& g) {
        H0z.re[k] = m.Snorm * (1.0f - (m.A0 / 2.0f) * (3.0f - 5.0f / g.s2) / g.s5);
        H0z.im[k] = vertical_im(scale, g);
    });
}

void reference_electric_field(const TestModel& m, TestPlane Ex, TestPlane Ey) {
    const float F = induction_factor(m);
    for_each_cell(
        m, [&](std::size_t k, const CellGeometry& g) { put_azimuthal(k, g, azimuthal_real(g), g.rho * F, Ex, Ey); });
}

void reference_horizontal_field(const TestModel& m, std::span<float> Hx, std::span<float> Hy) {
    for_each_cell(m, [&](std::size_t k, const CellGeometry& g) {
        const float q = -(1.0f - 5.0f / g.s2) * g.rho * (m.Snorm * m.A0 / 2.0f) / g.s5;
        Hx[k] = q * g.ux;
        Hy[k] = q * g.uy;
    });
}

void reference_vertical_field_im(const TestModel& m, std::span<float> imHz) {
    const float scale = 2.0f / (m.a * omega_mu0(m.T));
    for_each_cell(m, [&](std::size_t k, const CellGeometry& g) { imHz[k] = vertical_im(scale, g); });
}

}  // namespace sheet::engine
