// The closed-form fields of the test mode checked against the physics they stand for: Faraday's
// law between each azimuthal electric field and its vertical magnetic field (a central-difference
// curl on a fine grid), the jump of the horizontal field across the anomalous sheet current, and
// the amplitude and radius rules on hand-computed cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "engine/sources/test_mode_fields.hpp"

namespace sheet::engine {
namespace {

using cfloat = std::complex<double>;

TEST(TestAmplitude, LargerDeviationFromTheNormalConductance) {
    struct Case {
        std::vector<float> S;
        float Snorm;
        float A0;
    };
    const Case cases[] = {
        {{10.0f, 10.0f, 50.0f, 20.0f}, 10.0f, 4.0f},  // conductive anomaly: Smax/Snorm - 1
        {{10.0f, 2.0f, 12.0f}, 10.0f, 0.8f},          // resistive anomaly: |Smin/Snorm - 1|
        {{1.0f, 19.0f}, 10.0f, 0.9f},                 // equal deviations: the resistive rule
        {{10.0f, 10.0f, 10.0f}, 10.0f, 0.0f},         // no anomaly
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(test_amplitude(c.S, c.Snorm), c.A0) << c.S.size();
}

TEST(TestRadius, HalfTheShorterSideOverTheFifthRoot) {
    // A0/0.1 = 32 has the fifth root 2; the shorter side is 32 km (y is 64 km long).
    EXPECT_NEAR(test_radius(3.2f, 32, 16, 1000.0f, 4000.0f), 8000.0f, 0.01f);
    // A0 = 0.1: the radius is the half-side itself; here x is the shorter side.
    EXPECT_NEAR(test_radius(0.1f, 16, 32, 500.0f, 500.0f), 4000.0f, 0.01f);
}

// A fine grid around the anomaly with the fields of the model on it.
class ClosedFormTest : public ::testing::Test {
protected:
    static constexpr int N = 256;
    // An anomaly 80 cells in radius on a 256-cell grid with a period that makes the imaginary
    // (inductive) and real parts of the fields comparable (F = 0.63).
    TestModel model{N, N, 100.0f, 100.0f, 20.0f, 1.0f, 3.2f, 8000.0f};

    std::size_t at(int i, int j) const { return static_cast<std::size_t>(i - 1) * N + (j - 1); }
    double x(int i) const { return -N * model.DX / 2.0 + (i - 1) * model.DX; }
    double y(int j) const { return -N * model.DY / 2.0 + (j - 1) * model.DY; }

    std::vector<float> plane() const { return std::vector<float>(static_cast<std::size_t>(N) * N); }

    // (curl E)_z / (i omega mu0) by central differences at cell (i, j).
    cfloat faraday_hz(const std::vector<float>* Ex, const std::vector<float>* Ey, int i, int j) const {
        auto value = [&](const std::vector<float>* c, int ii, int jj) {
            return cfloat(c[0][at(ii, jj)], c[1][at(ii, jj)]);
        };
        const cfloat dEy_dx = (value(Ey, i + 1, j) - value(Ey, i - 1, j)) / (2.0 * model.DX);
        const cfloat dEx_dy = (value(Ex, i, j + 1) - value(Ex, i, j - 1)) / (2.0 * model.DY);
        const double omega_mu0 = 2.0 * M_PI * 1.2566370614359173e-06 / model.T;
        return (dEy_dx - dEx_dy) / cfloat(0.0, omega_mu0);
    }

    // The cells to check: a ring of radii through the anomaly and beyond it, off the axes.
    std::vector<std::pair<int, int>> probes() const {
        std::vector<std::pair<int, int>> cells;
        for (int d : {3, 10, 25, 40, 60, 80, 100, 120}) {
            cells.emplace_back(N / 2 + 1 + d, N / 2 + 1 + d / 2);
            cells.emplace_back(N / 2 + 1 - d / 3, N / 2 + 1 - d);
        }
        return cells;
    }
};

TEST_F(ClosedFormTest, ReferenceFieldsObeyFaraday) {
    std::vector<float> Ex[2] = {plane(), plane()}, Ey[2] = {plane(), plane()}, imHz = plane();
    reference_electric_field(model, {Ex[0], Ex[1]}, {Ey[0], Ey[1]});
    reference_vertical_field_im(model, imHz);
    for (auto [i, j] : probes()) {
        const cfloat hz = faraday_hz(Ex, Ey, i, j);
        // The reference Hz: real part Snorm, imaginary part from the plane.
        const double scale = std::abs(imHz[at(i, j)]) + model.Snorm;
        EXPECT_NEAR(hz.real(), model.Snorm, 1e-3 * scale) << i << "," << j;
        EXPECT_NEAR(hz.imag(), imHz[at(i, j)], 1e-3 * scale) << i << "," << j;
    }
}

TEST_F(ClosedFormTest, ExcitationObeysFaraday) {
    std::vector<float> Ex[2] = {plane(), plane()}, Ey[2] = {plane(), plane()}, Hz[2] = {plane(), plane()};
    test_source_field(model, {Ex[0], Ex[1]}, {Ey[0], Ey[1]});
    test_normal_hz(model, {Hz[0], Hz[1]});
    for (auto [i, j] : probes()) {
        const cfloat hz = faraday_hz(Ex, Ey, i, j);
        const double scale = std::abs(Hz[1][at(i, j)]) + model.Snorm;
        EXPECT_NEAR(hz.real(), Hz[0][at(i, j)], 1e-3 * scale) << i << "," << j;
        EXPECT_NEAR(hz.imag(), Hz[1][at(i, j)], 1e-3 * scale) << i << "," << j;
    }
}

// Just above a sheet current J the horizontal field is z x J / 2; the anomalous current of the
// real field is (S - Snorm) Re E, azimuthal, so the real horizontal field is radial and -J/2.
TEST_F(ClosedFormTest, HorizontalFieldIsHalfTheAnomalousCurrent) {
    std::vector<float> S = plane(), Ex[2] = {plane(), plane()}, Ey[2] = {plane(), plane()}, Hx = plane(), Hy = plane();
    test_conductance(model, S);
    reference_electric_field(model, {Ex[0], Ex[1]}, {Ey[0], Ey[1]});
    reference_horizontal_field(model, Hx, Hy);
    double largest = 0.0;
    for (float h : Hx) largest = std::max(largest, std::fabs(static_cast<double>(h)));
    for (auto [i, j] : probes()) {
        const std::size_t k = at(i, j);
        const double Jx = (S[k] - model.Snorm) * Ex[0][k];
        const double Jy = (S[k] - model.Snorm) * Ey[0][k];
        EXPECT_NEAR(Hx[k], -Jy / 2.0, 1e-5 * largest) << i << "," << j;  // (z x J)_x = -Jy
        EXPECT_NEAR(Hy[k], Jx / 2.0, 1e-5 * largest) << i << "," << j;
    }
}

TEST_F(ClosedFormTest, ConductanceAndTheCentreCell) {
    std::vector<float> S = plane(), Ex[2] = {plane(), plane()}, Ey[2] = {plane(), plane()}, Hx = plane(), Hy = plane();
    test_conductance(model, S);
    reference_electric_field(model, {Ex[0], Ex[1]}, {Ey[0], Ey[1]});
    reference_horizontal_field(model, Hx, Hy);
    // Cell (N/2 + 1, N/2 + 1) lies on the centre: the peak of the anomaly, no horizontal field.
    const std::size_t centre = at(N / 2 + 1, N / 2 + 1);
    EXPECT_FLOAT_EQ(S[centre], model.Snorm * (1.0f + model.A0));
    for (const std::vector<float>* p : {&Ex[0], &Ex[1], &Ey[0], &Ey[1], &Hx, &Hy}) EXPECT_EQ((*p)[centre], 0.0f);
    // At r = a: S = Snorm (1 + A0 / 2^2.5); the x axis at i = N/2 + 1 + 80 (x = 8000 m = a).
    EXPECT_NEAR(S[at(N / 2 + 81, N / 2 + 1)], 20.0 * (1.0 + 3.2 / std::pow(2.0, 2.5)), 1e-4);
    // The corner (rho^2 = 2 * 1.6^2): the anomaly has fallen off with s^5.
    EXPECT_NEAR(S[at(1, 1)], 20.0 * (1.0 + 3.2 / std::pow(1.0 + 2.0 * 1.6 * 1.6, 2.5)), 1e-4);
    // On the positive x axis (rho = 0.5) the field is along y: f = 0.5 (1 - 5/1.25) < 0, h > 0.
    EXPECT_EQ(Ex[0][at(N / 2 + 41, N / 2 + 1)], 0.0f);
    EXPECT_NEAR(Ey[0][at(N / 2 + 41, N / 2 + 1)], -1.5f, 1e-5f);
    EXPECT_GT(Ey[1][at(N / 2 + 41, N / 2 + 1)], 0.0f);
}

}  // namespace
}  // namespace sheet::engine
