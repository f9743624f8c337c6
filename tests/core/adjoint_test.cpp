// The adjoint of the engine core: the transposed system operator is the transpose of the system
// operator, and the conductance gradient of a linear function of each field agrees with central
// differences of the solve.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "core_models.hpp"
#include "engine/core/adjoint.hpp"

namespace sheet::core {
namespace {

constexpr float kPeriod = 30.0f;
const LayeredEarth kEarth{200.0, {5000.0}, {0.003, 0.1}};

// A 16 x 32 grid of 1 km cells over a two-layer earth, normal 10 S, a random sheet of 2 .. 200 S.
Model random_model(unsigned seed) {
    Model m = testing::uniform_model(16, 32, 10.0f, kEarth);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> logS(std::log(2.0f), std::log(200.0f));
    for (float& s : m.S) s = std::exp(logS(rng));
    return m;
}

std::vector<std::complex<float>> random_vector(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> d;
    std::vector<std::complex<float>> v(n);
    for (auto& x : v) x = {d(rng), d(rng)};
    return v;
}

// Σ a·b without conjugation, in double precision.
std::complex<double> bilinear(const std::vector<std::complex<float>>& a, const std::vector<std::complex<float>>& b) {
    std::complex<double> s;
    for (std::size_t k = 0; k < a.size(); ++k) s += std::complex<double>(a[k]) * std::complex<double>(b[k]);
    return s;
}

// a·(A b) = (Aᵀ a)·b for random vectors: this checks the symmetry of the electric operator that
// the adjoint relies on. The untransposed operator fails it, so the check is sharp.
TEST(CoreAdjoint, TheTransposedSystemIsTheTransposeOfTheSystem) {
    const Model m = random_model(1);
    const Operator op(m, kPeriod);
    const auto a = random_vector(2 * m.grid.cells(), 2), b = random_vector(2 * m.grid.cells(), 3);
    const std::complex<double> left = bilinear(a, apply_system(op, m, b, false));
    const std::complex<double> right = bilinear(apply_system(op, m, a, true), b);
    const std::complex<double> wrong = bilinear(apply_system(op, m, a, false), b);
    EXPECT_LT(std::abs(left - right), 1e-5 * std::abs(left));
    EXPECT_GT(std::abs(left - wrong), 1e-2 * std::abs(left));
}

// φ = Re(F at one cell, for X polarization) for each field F; its gradient at a few cells
// against central differences of log S (step 1e-2, where the truncation error is ~1e-4
// relative and single-precision noise of the tightly converged solve stays below 1e-3).
TEST(CoreAdjoint, TheGradientOfEachFieldAgreesWithCentralDifferences) {
    struct Case {
        const char* name;
        GridValues FieldWeights::*weight;
        const GridValues Fields::*field;
    };
    const Case cases[] = {{"Ex", &FieldWeights::Ex, &Fields::Ex},
                          {"Ey", &FieldWeights::Ey, &Fields::Ey},
                          {"Hx", &FieldWeights::Hx, &Fields::Hx},
                          {"Hy", &FieldWeights::Hy, &Fields::Hy},
                          {"Hz", &FieldWeights::Hz, &Fields::Hz}};
    const Model m = random_model(4);
    const Operator op(m, kPeriod);
    const Controls tight{1e-7f, 400};
    const Source source = PlaneWave{30.0f};
    const std::size_t probe = 7 * 32 + 11;                          // where φ reads the field
    const std::size_t cells[] = {probe, 8 * 32 + 13, 2 * 32 + 25};  // where S moves
    const Fields f = solve(op, m, source, tight);
    for (const Case& c : cases) {
        FieldWeights w;
        (w.*c.weight).assign(m.grid.cells(), 0.0f);
        (w.*c.weight)[probe] = 0.5f;  // φ = Re F = 2·Re(½·F)
        const ConductanceGradient g = conductance_gradient(op, m, f, w, tight);
        ASSERT_TRUE(g.converged) << c.name;
        for (const std::size_t cell : cells) {
            const double h = 1e-2;
            double phi[2];
            for (int side = 0; side < 2; ++side) {
                Model moved = m;
                moved.S[cell] = static_cast<float>(m.S[cell] * std::exp(side == 0 ? h : -h));
                phi[side] = (solve(op, moved, source, tight).*c.field)[probe].real();
            }
            const double difference = (phi[0] - phi[1]) / (2 * h);
            const double adjoint = g.dS[cell] * m.S[cell];
            const double scale = std::abs((f.*c.field)[probe]);
            EXPECT_NEAR(adjoint, difference, 2e-3 * std::abs(difference) + 1e-5 * scale)
                << c.name << " at cell " << cell;
        }
    }
}

}  // namespace
}  // namespace sheet::core
