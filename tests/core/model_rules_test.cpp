// The engine core's model rules: a model built in code is refused with the modelling program's
// messages. This test program links the core alone, so a core that needs the console, the edit
// lists or the files does not link.
#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core_models.hpp"
#include "engine/core/error.hpp"
#include "engine/core/model.hpp"

namespace sheet::core {
namespace {

// A 32 x 16 grid of 10 S with a 1 S block, over 1 km of 0.01 S/m on a 0.1 S/m half-space.
Model block_model() {
    // A 32 x 16 grid gives 512 cells, the count that the "NX*NY = 512" messages below expect when
    // S or Sn is resized.
    Model m = testing::uniform_model(32, 16, 10.0f, {0.0, {1000.0}, {0.01, 0.1}});
    // Indices are one-based and rows hold 16 cells, so cell (i, j) sits at (i−1)·16 + (j−1); i =
    // 13, j = 5 gives 196. The loops set an 8 x 8 block of cells to 1 S.
    for (int i = 13; i <= 20; ++i)
        for (int j = 5; j <= 12; ++j) m.S[static_cast<std::size_t>(i - 1) * 16 + (j - 1)] = 1.0f;
    // The pass test keeps this level, so its magnetic dipole at −100 does not share the receivers'
    // level. Each source case below sets its own level instead.
    m.receiver_level = -10.0f;
    return m;
}

// Used for an unset DY and for a period. The expected messages require NaN to be refused like a
// non-positive value, even though NaN compares false with any bound.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// message_of returns "" when nothing is thrown, so each "" here means the model or source raised
// no Error.
TEST(CoreModelRules, ABlockModelAndItsSourcesPass) {
    const Model m = block_model();
    EXPECT_EQ(testing::message_of([&] { check_model(m); }), "");
    EXPECT_EQ(testing::message_of([&] { check_source(PlaneWave{30.0f}, m); }), "");
    // The dipole at (32, 16) is the grid's last cell, so the index bounds include it. The case at
    // i = 33 below is refused.
    EXPECT_EQ(testing::message_of([&] { check_source(std::vector{ElectricDipole{32, 16, {1.0f, 0.0f}, {}}}, m); }), "");
    EXPECT_EQ(testing::message_of([&] {
                  check_source(std::vector{MagneticDipole{1, 1, -100.0f, {}, {}, {0.0f, 1.0f}}}, m);
              }),
              "");
}

// The library takes any shape up to the limits: the work file's multiple of 512 is no rule of it.
TEST(CoreModelRules, AnyGridShapeWithinTheLimitsPasses) {
    // 2048 x 2048 and 8192 x 512 both hold 4,194,304 cells, the product that 2049 x 2048 exceeds.
    // 8192 is also the longest side allowed, and 97 x 101 shows that no multiple is required.
    for (const auto [NX, NY] : {std::pair{2, 2}, {100, 100}, {300, 170}, {97, 101}, {2048, 2048}, {8192, 512}})
        EXPECT_NO_THROW(check_grid_size(NX, NY)) << NX << " x " << NY;
}

// Every case breaks one rule of a block model that passes on its own. The whole message must match
// exactly, including spacing.
TEST(CoreModelRules, ABrokenModelIsRefusedWithTheProgramsMessage) {
    const struct Case {
        const char* fault;
        std::function<void(Model&)> change;
        std::string message;
    } cases[] = {
        {"grid beyond NXY_MAX", [](Model& m) { m.grid.NX = 2049, m.grid.NY = 2048; },
         "<<<  NX*NY can not be greater than NXY_MAX  >>>"},
        {"a side longer than the files hold", [](Model& m) { m.grid.NX = 8193, m.grid.NY = 2; },
         "<<<  The grid is too long: NX and NY can not be greater than 8192 (NX=8193, NY=2)  >>>"},
        {"negative grid sides", [](Model& m) { m.grid.NX = -32, m.grid.NY = -16; },
         "<<<  NX and NY must be at least 1  >>>"},
        {"DY not given", [](Model& m) { m.grid.DY = kNaN; }, "<<<  Error: cell sizes DX, DY must be positive  >>>"},
        {"no conductivity", [](Model& m) { m.earth.conductivity.clear(), m.earth.thickness.clear(); },
         "<<<  Error Number of Embedding Structure Layers  >>>"},
        {"a thickness too few", [](Model& m) { m.earth.thickness.clear(); },
         "<<<  Error Number of Embedding Structure Layers  >>>"},
        {"23 layers",
         [](Model& m) {
             // Here the counts agree, 22 thicknesses for 23 conductivities, yet the model is
             // refused. So the number of layers is bounded, not only checked for a match, as in
             // the case with a thickness too few.
             m.earth = {0.0, std::vector(22, 10.0), std::vector(23, 0.1)};
         },
         "<<<  Error Number of Embedding Structure Layers  >>>"},
        {"a layer of no thickness", [](Model& m) { m.earth.thickness[0] = 0.0; },
         "<<<  Error: DZ(2) = 0 for NLAYER = 2; each conducting layer needs a thickness above 0  >>>"},
        {"an insulating half-space", [](Model& m) { m.earth.conductivity[1] = 0.0; },
         "<<<  Error: SIGMA(3) = 0 for NLAYER = 2; each conducting layer and the half-space need 1E-08 .. 1E+08 S/m  >>>"},
        {"no reference", [](Model& m) { m.Snorm = 0.0f; }, "<<<  Wrong  Snrm    value  >>>"},
        {"a reference above copper", [](Model& m) { m.Snorm = 2e8f; },
         "<<<  Error: the normal sheet conductance SMLT*SNRM = 2E+08 S lies above 1E+08 S  >>>"},
        {"S a row short", [](Model& m) { m.S.resize(m.S.size() - 16); },
         "<<<  Error: S and Sn need NX*NY = 512 values each  >>>"},
        {"Sn a value long", [](Model& m) { m.Sn.push_back(1.0f); },
         "<<<  Error: S and Sn need NX*NY = 512 values each  >>>"},
        {"an insulating cell (2,3)", [](Model& m) { m.S[1 * 16 + 2] = 0.0f; },
         "<<<  Error: the sheet conductance of cell (2,3) is not positive; S0 cannot be formed  >>>"},
    };
    // Each case starts from a fresh block model, so one case's change cannot carry into the next.
    for (const Case& c : cases) {
        Model m = block_model();
        c.change(m);
        EXPECT_EQ(testing::message_of([&] { check_model(m); }), c.message) << c.fault;
    }
}

// Each source is checked against the block model's 32 x 16 grid. The dipole indices 33 and 0 fall
// just outside the range 1 .. 32 and 1 .. 16.
TEST(CoreModelRules, ABrokenSourceIsRefusedWithTheProgramsMessage) {
    using Electric = std::vector<ElectricDipole>;
    using Magnetic = std::vector<MagneticDipole>;
    const std::complex<float> one{1.0f, 0.0f};
    const struct Case {
        const char* fault;
        Source source;
        float receiver_level;
        std::string message;
    } cases[] = {
        {"no dipole", Electric{}, 0.0f, "<<<  Wrong  NS_Dpl  value  >>>"},
        {"65 dipoles", Electric(65, ElectricDipole{1, 1, one, {}}), 0.0f, "<<<  NS_Dpl  is too large  >>>"},
        {"a dipole north of the grid", Electric{{33, 1, one, {}}}, 0.0f, "<<<  Wrong  IS_Dpl  value  >>>"},
        {"a dipole west of the grid", Magnetic{{1, 0, -1.0f, one, {}, {}}}, 0.0f, "<<<  Wrong  JS_Dpl  value  >>>"},
        {"an electric dipole of no moment", Electric{{1, 1, one, {}}, {2, 2, {}, {}}}, 0.0f,
         "<<<  Wrong  Px,Py   value  >>>"},
        {"a receiver below the sheet", Magnetic{{1, 1, -1.0f, one, {}, {}}}, 5.0f, "<<<  Wrong  ZRecv   value  >>>"},
        {"a magnetic dipole in the sheet", Magnetic{{1, 1, 0.0f, one, {}, {}}}, 0.0f, "<<<  Wrong  ZS_Dpl  value  >>>"},
        {"a magnetic dipole at the receivers", Magnetic{{1, 1, -10.0f, one, {}, {}}}, -10.0f,
         "<<<  Wrong  ZS_Dpl=ZRecv  value  >>>"},
        {"a magnetic dipole of no moment", Magnetic{{1, 1, -1.0f, {}, {}, {}}}, 0.0f, "<<<  Wrong  Mx,My,Mz value >>>"},
    };
    // The receiver level is set per case and replaces the −10 of block_model, which only the "at
    // the receivers" case restores.
    for (const Case& c : cases) {
        Model m = block_model();
        m.receiver_level = c.receiver_level;
        EXPECT_EQ(testing::message_of([&] { check_source(c.source, m); }), c.message) << c.fault;
    }
}

// Both ends, 1e-6 and 1e8, pass. Zero, NaN and infinity get the "must be positive" message instead
// of the range message, while 1e-7 gets the range message with its value printed as 1E-07.
TEST(CoreModelRules, APeriodOutsideTheRangeIsRefused) {
    const struct Case {
        float T;
        std::string message;
    } cases[] = {
        {1e-6f, ""},
        {1e8f, ""},
        {0.0f, "<<<  Error: the period must be positive  >>>"},
        {kNaN, "<<<  Error: the period must be positive  >>>"},
        {std::numeric_limits<float>::infinity(), "<<<  Error: the period must be positive  >>>"},
        {1e-7f, "<<<  Error: the period 1E-07 s lies outside 1E-06 .. 1E+08 s  >>>"},
    };
    // The period is streamed only to label a failing case.
    for (const Case& c : cases) EXPECT_EQ(testing::message_of([&] { check_period(c.T); }), c.message) << c.T;
}

}  // namespace
}  // namespace sheet::core
