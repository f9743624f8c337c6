// The responses of the core from two solved polarizations: over a uniform sheet on a half-space
// the impedance is that of the sheet on the half-space in every cell (a 1-D model: no tipper, no
// diagonal), a block gives a tipper whose real arrow points towards it, fields of one
// polarization twice have no response, and places find the cells that hold them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core_models.hpp"
#include "engine/core/error.hpp"
#include "engine/core/responses.hpp"

namespace sheet::core {
namespace {

constexpr float kPeriod = 100.0f;
const LayeredEarth kHalfSpace{0.0, {}, {0.01}};

struct Polarizations {
    Fields x, y;
};

Polarizations solved(const Model& m) {
    const Operator op(m, kPeriod);
    return {solve(op, m, PlaneWave{0.0f}, {1e-6f, 100}), solve(op, m, PlaneWave{90.0f}, {1e-6f, 100})};
}

TEST(CoreResponses, AUniformSheetOnAHalfSpaceHasTheImpedanceOfTheLayeredEarth) {
    const Polarizations p = solved(testing::uniform_model(16, 32, 10.0f, kHalfSpace));
    const double omega_mu0 = 2.0 * std::numbers::pi / kPeriod * 4e-7 * std::numbers::pi;
    const std::complex<double> Z = std::sqrt(std::complex<double>(0.0, -omega_mu0 / 0.01));
    const std::complex<double> Zs = Z / (1.0 + 10.0 * Z);
    const double rho = std::norm(Zs) / omega_mu0;
    const double phase = std::arg(std::conj(Zs)) * 180.0 / std::numbers::pi;
    const Cell cells[] = {{1, 1}, {8, 16}, {16, 32}};
    for (const Response& r : responses(p.x, p.y, cells)) {
        SCOPED_TRACE(std::to_string(r.cell.i) + ", " + std::to_string(r.cell.j));
        ASSERT_FALSE(r.Z_singular || r.T_singular);
        EXPECT_NEAR(std::abs(std::complex<double>(r.Z[1]) - Zs), 0.0, 1e-5 * std::abs(Zs));
        EXPECT_NEAR(std::abs(std::complex<double>(r.Z[2]) + Zs), 0.0, 1e-5 * std::abs(Zs));
        EXPECT_LT(std::abs(r.Z[0]) + std::abs(r.Z[3]), 1e-6 * std::abs(Zs));
        EXPECT_LT(std::abs(r.T[0]) + std::abs(r.T[1]), 1e-6);
        EXPECT_NEAR(r.rho_a[1], rho, 1e-4 * rho);
        EXPECT_NEAR(r.rho_a[2], rho, 1e-4 * rho);
        EXPECT_NEAR(r.phase[1], phase, 1e-3);
        EXPECT_NEAR(r.phase[2], phase - 180.0, 1e-3);
    }
}

// A 1000 S block in cells i = 7..10 of a 10 S sheet, along the whole of y: north of it (smaller
// i) the real arrow points south, towards the block (+x), south of it north (−x); its y part is 0.
TEST(CoreResponses, TheRealInductionArrowPointsTowardsAConductor) {
    Model m = testing::uniform_model(16, 32, 10.0f, kHalfSpace);
    for (int i = 7; i <= 10; ++i)
        for (int j = 1; j <= 32; ++j) m.S[static_cast<std::size_t>(i - 1) * 32 + (j - 1)] = 1000.0f;
    const Polarizations p = solved(m);
    const Cell cells[] = {{5, 16}, {12, 16}};
    const std::vector<Response> r = responses(p.x, p.y, cells);
    EXPECT_GT(r[0].real_arrow[0], 0.01);
    EXPECT_LT(r[1].real_arrow[0], -0.01);
    for (const Response& each : r) EXPECT_LT(std::abs(each.real_arrow[1]), 1e-3 * std::abs(each.real_arrow[0]));
}

TEST(CoreResponses, OnePolarizationTwiceHasNoResponse) {
    const Polarizations p = solved(testing::uniform_model(16, 32, 10.0f, kHalfSpace));
    const Cell cell[] = {{4, 4}};
    const Response r = responses(p.x, p.x, cell).front();
    EXPECT_TRUE(r.Z_singular && r.T_singular);
    EXPECT_TRUE(std::isnan(r.Z[1].real()) && std::isnan(r.rho_a[1]) && std::isnan(r.real_arrow[0]));
}

std::string refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return "";
}

// The grid of 16 x 32 cells of 1 km: x from −8 km to 8 km, y from −16 km to 16 km.
TEST(CoreResponses, APlaceIsAnsweredByTheCellThatHoldsIt) {
    const Grid g{16, 32, 1000.0f, 1000.0f};
    struct Case {
        Place place;
        int i, j;
    };
    const Case cases[] = {{{0.0, 0.0}, 9, 17},       {{-0.5, -0.5}, 8, 16},   {{-8000.0, -16000.0}, 1, 1},
                          {{7999.0, 15999.0}, 16, 32}, {{2500.0, -3500.0}, 11, 13}};
    for (const Case& c : cases) {
        const Cell cell = cell_of(g, c.place);
        EXPECT_EQ(cell.i, c.i) << c.place.x;
        EXPECT_EQ(cell.j, c.j) << c.place.y;
    }
    for (const Place beyond : {Place{8000.0, 0.0}, Place{0.0, -16000.1}, Place{NAN, 0.0}})
        EXPECT_EQ(refusal([&] { cell_of(g, beyond); }).substr(0, 20), "<<<  Error: the plac");
}

}  // namespace
}  // namespace sheet::core
