// The engine core's solve: the fields of a sheet whose conductance is the normal one are the
// normal fields, the plane wave's normal field is the closed form of the sheet over a uniform
// half-space, and one operator serves any number of sources and conductance maps with the fields
// of separate operators, its kernel step run once.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <string>

#include "core_models.hpp"
#include "engine/core/error.hpp"
#include "engine/core/solve.hpp"

namespace sheet::core {
namespace {

constexpr float kPeriod = 100.0f;
const LayeredEarth kHalfSpace{0.0, {}, {0.01}};

// A 16 x 32 grid of 1 km cells, normal conductance 10 S, with a block of `block` S in cells
// i = 6..9, j = 12..20.
Model block_model(float block) {
    Model m = testing::uniform_model(16, 32, 10.0f, kHalfSpace);
    for (int i = 6; i <= 9; ++i)
        for (int j = 12; j <= 20; ++j) m.S[static_cast<std::size_t>(i - 1) * 32 + (j - 1)] = block;
    return m;
}

bool same_bits(const GridValues& a, const GridValues& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

void expect_same_fields(const Fields& a, const Fields& b) {
    const GridValues Fields::*planes[] = {&Fields::Ex, &Fields::Ey, &Fields::Hx, &Fields::Hy, &Fields::Hz,
                                          &Fields::Jx, &Fields::Jy, &Fields::Ex_normal, &Fields::Ey_normal,
                                          &Fields::Hx_normal, &Fields::Hy_normal, &Fields::Hz_normal};
    for (std::size_t k = 0; k < std::size(planes); ++k) EXPECT_TRUE(same_bits(a.*planes[k], b.*planes[k])) << "plane " << k;
    EXPECT_EQ(a.passes, b.passes);
    EXPECT_EQ(a.error, b.error);
}

// The sheet of normal conductance scatters nothing: the fields are the normal fields, and the
// first pass finds the iterate 0 exact.
TEST(CoreSolve, ASheetOfTheNormalConductanceGivesTheNormalFields) {
    const Model m = testing::uniform_model(16, 32, 10.0f, kHalfSpace);
    const Operator op(m, kPeriod);
    const Source sources[] = {PlaneWave{30.0f}, std::vector{ElectricDipole{8, 16, {1e-3f, 0.0f}, {0.0f, 2e-3f}}}};
    for (const Source& source : sources) {
        const Fields f = solve(op, m, source);
        EXPECT_EQ(f.passes, 1);
        EXPECT_TRUE(f.converged);
        EXPECT_TRUE(same_bits(f.Ex, f.Ex_normal) && same_bits(f.Ey, f.Ey_normal));
        EXPECT_TRUE(same_bits(f.Hx, f.Hx_normal) && same_bits(f.Hy, f.Hy_normal) && same_bits(f.Hz, f.Hz_normal));
        for (std::size_t k = 0; k < f.Jx.size(); ++k) ASSERT_EQ(f.Jx[k], 10.0f * f.Ex[k]) << "cell " << k;
    }
}

// Over a half-space of conductivity σ the earth's impedance is Z = √(−iωμ0/σ); the sheet on it
// gives Ex/Hy = Z/(1 + Snorm·Z) for the unit field H = (0, 1, 0) of the X polarization and
// Ey/Hx = −Ex/Hy for the Y polarization's H = (−1, 0, 0).
TEST(CoreSolve, ThePlaneWavesNormalFieldIsThatOfTheSheetOnTheHalfSpace) {
    const Model m = testing::uniform_model(16, 32, 10.0f, kHalfSpace);
    const Operator op(m, kPeriod);
    const double omega_mu0 = 2.0 * std::numbers::pi / kPeriod * 4e-7 * std::numbers::pi;
    const std::complex<double> Z = std::sqrt(std::complex<double>(0.0, -omega_mu0 / 0.01));
    const std::complex<double> Zs = Z / (1.0 + 10.0 * Z);
    const Fields x = solve(op, m, PlaneWave{0.0f});
    const Fields y = solve(op, m, PlaneWave{90.0f});
    EXPECT_NEAR(std::abs(std::complex<double>(x.Ex_normal[100]) / std::complex<double>(x.Hy_normal[100]) - Zs), 0.0,
                1e-5 * std::abs(Zs));
    EXPECT_NEAR(std::abs(std::complex<double>(y.Ey_normal[100]) / std::complex<double>(y.Hx_normal[100]) + Zs), 0.0,
                1e-5 * std::abs(Zs));
    EXPECT_NEAR(std::abs(x.Hx_normal[100]) + std::abs(y.Hy_normal[100]), 0.0, 1e-6);
}

// One operator, many solves: each solve equals the solve on an operator of its own, whatever
// came before it on the shared one, and the shared operator ran its kernel step once.
TEST(CoreSolve, OneOperatorServesManySourcesAndConductanceMaps) {
    struct Case {
        const char* name;
        Model model;
        Source source;
    };
    const Case cases[] = {
        {"X polarization, 100 S block", block_model(100.0f), PlaneWave{0.0f}},
        {"Y polarization, 100 S block", block_model(100.0f), PlaneWave{90.0f}},
        {"X polarization, 1 S block", block_model(1.0f), PlaneWave{0.0f}},
        {"electric dipoles, 100 S block", block_model(100.0f),
         std::vector{ElectricDipole{3, 5, {1e-3f, 0.0f}, {}}, ElectricDipole{12, 28, {}, {0.0f, 5e-4f}}}},
        {"magnetic dipole, 100 S block", block_model(100.0f),
         std::vector{MagneticDipole{4, 4, -10.0f, {}, {}, {1e5f, 0.0f}}}},
    };
    const Operator shared(cases[0].model, kPeriod);
    long passes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fields on_shared = solve(shared, c.model, c.source);
        const Fields alone = solve(Operator(c.model, kPeriod), c.model, c.source);
        expect_same_fields(on_shared, alone);
        EXPECT_GT(on_shared.passes, 1);
        passes += on_shared.passes;
    }
    const Operator::Usage usage = shared.usage();
    EXPECT_EQ(usage.kernel_steps, 1);
    EXPECT_EQ(usage.solves, static_cast<long>(std::size(cases)));
    EXPECT_EQ(usage.passes, passes);
}

TEST(CoreSolve, TheFieldsDoNotDependOnTheThreadCount) {
    const Model m = block_model(100.0f);
    const Fields one = solve(Operator(m, kPeriod, 1), m, PlaneWave{0.0f});
    for (const int threads : {2, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        expect_same_fields(solve(Operator(m, kPeriod, threads), m, PlaneWave{0.0f}), one);
    }
}

// The observer sees every pass in order, the last one with the error the fields report; a stop at
// the pass IT_MAX (passes count from 0) leaves the fields of the last iterate, not converged.
TEST(CoreSolve, TheObserverSeesEachPassAndItMaxStopsTheIteration) {
    const Model m = block_model(1000.0f);
    const Operator op(m, kPeriod);
    std::vector<Progress> seen;
    const Fields full = solve(op, m, PlaneWave{0.0f}, {1e-5f, 100}, [&](const Progress& p) { seen.push_back(p); });
    ASSERT_TRUE(full.converged);
    ASSERT_FALSE(seen.empty());
    for (std::size_t k = 0; k < seen.size(); ++k) ASSERT_EQ(seen[k].pass, static_cast<int>(k));
    EXPECT_EQ(static_cast<int>(seen.size()), full.passes);
    EXPECT_EQ(seen.back().error, full.error);
    EXPECT_LT(full.error, 1e-5f);

    const Fields cut = solve(op, m, PlaneWave{0.0f}, {1e-5f, 3});
    EXPECT_FALSE(cut.converged);
    EXPECT_EQ(cut.passes, 4);
    EXPECT_GT(cut.error, 1e-5f);
}

std::string refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return "";
}

TEST(CoreSolve, RefusesAModelThatDoesNotFitTheOperatorAndControlsOutOfRange) {
    const Model m = block_model(100.0f);
    const Operator op(m, kPeriod);
    const std::string misfit =
        "<<<  Error: the model does not fit the operator: its grid, cell sizes, layered earth, Snorm and receiver "
        "level must be those the operator was made with  >>>";
    const std::string controls = "<<<  Error: EPS0 must be above 0 and IT_MAX at least 1  >>>";
    struct Case {
        const char* name;
        std::function<void(Model&, Controls&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"another reference", [](Model& x, Controls&) { x.Snorm = 20.0f; }, misfit},
        {"other cells", [](Model& x, Controls&) { x.grid.DX = 500.0f; }, misfit},
        {"another earth", [](Model& x, Controls&) { x.earth.conductivity = {0.02}; }, misfit},
        {"another receiver level", [](Model& x, Controls&) { x.receiver_level = -1.0f; }, misfit},
        {"EPS0 0", [](Model&, Controls& c) { c.EPS0 = 0.0f; }, controls},
        {"EPS0 not a number", [](Model&, Controls& c) { c.EPS0 = NAN; }, controls},
        {"IT_MAX 0", [](Model&, Controls& c) { c.IT_MAX = 0; }, controls},
        {"a cell without conductance", [](Model& x, Controls&) { x.S[0] = -1.0f; },
         refusal([&] { check_sheet_conductance(std::vector<float>(512, -1.0f), 16, 32); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model changed = m;
        Controls controls_changed;
        c.change(changed, controls_changed);
        EXPECT_EQ(refusal([&] { solve(op, changed, PlaneWave{0.0f}, controls_changed); }), c.message);
    }
    EXPECT_EQ(op.usage().solves, 0);
}

}  // namespace
}  // namespace sheet::core
