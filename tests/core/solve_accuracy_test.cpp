// What a converged solve promises: EPS is the residual of the integral equation relative to its
// iterate U, and near a high contrast U (and with it the fields) can err by far more than EPS0.
// error_bound bounds that error; checked against a solve run down to single precision's floor.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core_models.hpp"
#include "engine/core/solve.hpp"

namespace sheet::core {
namespace {

constexpr float kPeriod = 1000.0f;
constexpr float kLand = 20.0f;  // the normal and the reference conductance

// A 32 x 16 grid of 8 km cells: land of 20 S west of j = 9, `sea` S from there on, over 30 km of
// 100 ohm-m on 10 ohm-m: a straight coast.
Model coast(float sea) {
    Model m = testing::uniform_model(32, 16, kLand, LayeredEarth{0.0, {30e3}, {0.01, 0.1}});
    m.grid.DX = m.grid.DY = 8000.0f;
    for (int i = 0; i < 32; ++i)
        for (int j = 8; j < 16; ++j) m.S[static_cast<std::size_t>(i) * 16 + j] = sea;
    return m;
}

// The iterate U of the fields: E = U/q + E0·Sn/S with q = 1 + S/Snorm.
std::complex<double> iterate_value(const Model& m, std::complex<float> E, std::complex<float> E0, std::size_t k) {
    const float q = 1.0f + m.S[k] / m.Snorm;
    return std::complex<double>(q * (E - E0 * (m.Sn[k] / m.S[k])));
}

// |U − U_reference|/|U_reference| over all cells and both components.
double relative_error_of_iterate(const Model& m, const Fields& f, const Fields& reference) {
    double error = 0.0, size = 0.0;
    for (std::size_t k = 0; k < m.S.size(); ++k) {
        const std::complex<double> u[] = {iterate_value(m, f.Ex[k], f.Ex_normal[k], k),
                                          iterate_value(m, f.Ey[k], f.Ey_normal[k], k)};
        const std::complex<double> r[] = {iterate_value(m, reference.Ex[k], reference.Ex_normal[k], k),
                                          iterate_value(m, reference.Ey[k], reference.Ey_normal[k], k)};
        for (int c = 0; c < 2; ++c) {
            error += std::norm(u[c] - r[c]);
            size += std::norm(r[c]);
        }
    }
    return std::sqrt(error / size);
}

struct Case {
    const char* name;
    float sea;                // S
    float amplification;      // 1/(1 − ρ), ρ = |sea − land|/(sea + land)
    bool error_beyond_eps0;   // whether the fault shows: a converged solve err more than 10·EPS0
};

class SolveAccuracy : public ::testing::TestWithParam<Case> {};

// Converged solves at EPS0 = 1e-3 and 1e-4: the error of U lies within error_bound, and next to
// the sea of 3000 S far beyond EPS0.
TEST_P(SolveAccuracy, TheErrorOfAConvergedSolveLiesWithinItsBound) {
    const Case c = GetParam();
    const Model m = coast(c.sea);
    const Operator op(m, kPeriod);
    const Fields reference = solve(op, m, PlaneWave{90.0f}, {1e-7f, 400});
    ASSERT_LT(reference.error_bound, 2e-5f);
    for (const float EPS0 : {1e-3f, 1e-4f}) {
        SCOPED_TRACE(EPS0);
        const Fields f = solve(op, m, PlaneWave{90.0f}, {EPS0, 400});
        ASSERT_TRUE(f.converged);
        EXPECT_NEAR(f.error_bound / f.error, c.amplification, 1e-3 * c.amplification);
        const double error = relative_error_of_iterate(m, f, reference);
        EXPECT_LE(error, f.error_bound + reference.error_bound);
        EXPECT_EQ(error > 10.0 * EPS0, c.error_beyond_eps0) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Coasts, SolveAccuracy,
                         ::testing::Values(Case{"Sea3000S", 3000.0f, 75.5f, true},
                                           Case{"Resistive0125S", 0.125f, 80.5f, false},
                                           Case{"Sea40S", 40.0f, 1.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sheet::core
