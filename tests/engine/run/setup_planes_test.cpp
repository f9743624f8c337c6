// What the set-up phase and step 1 leave in the work file and the kernel file: the conductance
// planes, the contrast, the dipole moment planes, the plane-wave normal field and the cleared
// iterate slots; and the dipole tables on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../runs/spine_fixture.hpp"
#include "run_fixture.hpp"
#include "engine/hankel/normal_response.hpp"
#include "engine/model/model_planes.hpp"
#include "engine/run/dialogue.hpp"
#include "engine/run/setup_phase.hpp"

namespace sheet::engine::testing {
namespace {

constexpr int NX = 16, NY = 32, NXY = 512;
// Records of the small grid (NR = 1).
constexpr int kNormalHx = 6, kNormalHy = 8, kNormalHz = 10, kNormalS = 18, kSourceX = 19, kSourceY = 21, kS = 23;

class SetUpTest : public SpineTest {
protected:
    // The set-up phase alone, with NBSTEP = -1 on a kernel file of zeros (no kernel step; of the
    // grid's size and without a fingerprint, it is used after a warning), for the mode answer
    // `mode`; the keyboard holds the period (and polarization) answers.
    std::string set_up_only(const std::string& mode, const std::string& keyboard_text) {
        put_file("small.wkg", std::string(std::size_t{105} * 4 * NXY, '\0'));
        std::istringstream keyboard(keyboard_text);
        std::ostringstream screen;
        Console console(keyboard, screen);
        SheetRun run(console, NX, NY);
        set_up_run(run, "small", mode, -1);
        sbl_ = run.config.SBL_text;
        return screen.str();
    }

    // Real and imaginary parts of the complex block at `record`.
    std::pair<std::vector<float>, std::vector<float>> complex_block(int record) const {
        return {work_words("small.wkf", record, NXY), work_words("small.wkf", record, NXY, NXY)};
    }

    std::string sbl_;
};

TEST_F(SetUpTest, ConductancePlanesAndContrast) {
    put_file("small.dat", small_deck());
    set_up_only("intllocl", "10.\nx\n");
    EXPECT_EQ(status_bytes("small.wkf"), "   0");
    EXPECT_EQ(work_words("small.wkf", kNormalS, NXY), std::vector<float>(NXY, 10.0f));

    // The region (ILN = 4, JLN = 2, IND_IN = 1) starts at cell (7, 16); values run y fastest.
    std::vector<float> expected(NXY, 10.0f);
    for (int k = 0; k < 8; ++k) expected[cell_index(7 + k / 2, 16 + k % 2, NY)] = static_cast<float>(k + 1);
    const std::vector<float> S = work_words("small.wkf", kS, NXY);
    EXPECT_EQ(S, expected);

    // Kernel unit 1: the contrast against the normal conductance 10 S (not S0 = sqrt(10 * 1)),
    // x fastest.
    const float Sn = 10.0f;
    const std::string kernel = contents("small.wkg");
    ASSERT_GE(kernel.size(), 4u * NXY);
    for (int i : {1, 8, 10}) {
        for (int j : {1, 16, 17}) {
            float r = 0.0f;
            std::memcpy(&r, kernel.data() + 4 * ((j - 1) * NX + (i - 1)), 4);
            const float s = expected[cell_index(i, j, NY)];
            EXPECT_FLOAT_EQ(r, (s - Sn) / (s + Sn)) << i << "," << j;
        }
    }
}

TEST_F(SetUpTest, ElectricDipoleMomentsAndTable) {
    // Two dipoles in region cell (1, 1), the later one kept, and one in region cell (4, 2).
    put_file("small.dat", replaced(small_deck(), " NS_DPL=0 &END",
                                   " NS_DPL=3, AJSMLT=2., IS_DPL=1, 1, 4, JS_DPL=1, 1, 2,\n"
                                   " RE_PX=1., 3., 0., AI_PX=1., 0., 0., RE_PY=0., 0., 5., AI_PY=0., 0., -1. &END"));
    const std::string screen = set_up_only("extledip", "10.\n");
    EXPECT_EQ(sbl_, "INTL");
    auto [pxr, pxi] = complex_block(kSourceX);
    auto [pyr, pyi] = complex_block(kSourceY);
    std::vector<float> zero(NXY, 0.0f), epxr = zero, epyr = zero, epyi = zero;
    epxr[cell_index(7, 16, NY)] = 6.0f;
    epyr[cell_index(10, 17, NY)] = 10.0f;
    epyi[cell_index(10, 17, NY)] = -2.0f;
    EXPECT_EQ(pxr, epxr);
    EXPECT_EQ(pxi, zero);
    EXPECT_EQ(pyr, epyr);
    EXPECT_EQ(pyi, epyi);
    EXPECT_NE(screen.find("\n\n\n ----------------------------------\n"
                          " :    Ndip  :    Idip  :    Jdip  :\n"
                          " ----------------------------------\n"
                          " :       1  :       7  :      16  :\n"
                          " :       2  :       7  :      16  :\n"
                          " :       3  :      10  :      17  :\n"),
              std::string::npos)
        << screen;
}

TEST_F(SetUpTest, MagneticDipoleMomentsTableAndReceiverLevel) {
    put_file("small.dat", replaced(small_deck(), " NS_DPL=0 &END",
                                   " NS_DPL=2, AMDMLT=0.5, ZRECV=-10., IS_DPL=2, 3, JS_DPL=1, 2, ZS_DPL=-100., -250.,\n"
                                   " RE_MX=2., 0., AI_MY=0., 4., RE_MZ=6., 8. &END"));
    const std::string screen = set_up_only("intlMDIP", "10.\n");
    auto [mxr, mxi] = complex_block(kNormalHx);
    auto [myr, myi] = complex_block(kNormalHy);
    auto [mzr, mzi] = complex_block(kNormalHz);
    const std::size_t first = cell_index(8, 16, NY), second = cell_index(9, 17, NY);
    std::vector<float> zero(NXY, 0.0f), emx = zero, emy = zero, emz = zero;
    emx[first] = 1.0f;
    emy[second] = 2.0f;
    emz[first] = 3.0f;
    emz[second] = 4.0f;
    EXPECT_EQ(mxr, emx);
    EXPECT_EQ(mxi, zero);
    EXPECT_EQ(myr, zero);
    EXPECT_EQ(myi, emy);
    EXPECT_EQ(mzr, emz);
    EXPECT_EQ(mzi, zero);
    EXPECT_NE(screen.find(" :       1  :       8  :      16  :-1.0E+02  :\n"
                          " :       2  :       9  :      17  :-2.5E+02  :\n"
                          "\n\n ZRecvM=-1.000E+01\n"),
              std::string::npos)
        << screen;
}

TEST_F(SetUpTest, StepOneWritesThePlaneWaveFieldAndClearsTheSlots) {
    put_file("small.dat", small_deck());
    // A kernel file of an earlier run (step -1 reuses it): zero spectra, iterate slots full of
    // left-over values. One pass (IT_MAX = 0) writes only slot c.
    std::string earlier(105u * 4 * NXY, '\0');
    std::fill(earlier.begin() + 5u * 4 * NXY, earlier.begin() + 17u * 4 * NXY, 'x');
    put_file("small.wkg", earlier);
    std::string answers =
        replaced(replaced(small_answers(), "\nx\n", "\ny\n"), "intllocl\n0\n1.e-3 10\n", "intllocl\n-1\n1.e-3 0\n");
    const RunResult run = run_engine(answers);
    ASSERT_EQ(run.status, 0) << run.message;

    // Polarization Y: H0 = (-1, cos 90 deg, 0), E0 = V (cos 90 deg, 1), the same in every cell.
    const float phi = static_cast<float>(90.0 / 180.0 * 3.141592653589793);
    auto uniform = [&](int record, float re, float im) {
        auto [r, i] = complex_block(record);
        EXPECT_EQ(r, std::vector<float>(NXY, re)) << "record " << record;
        EXPECT_EQ(i, std::vector<float>(NXY, im)) << "record " << record;
    };
    uniform(kNormalHx, -std::sin(phi), 0.0f);
    uniform(kNormalHy, std::cos(phi), 0.0f);
    uniform(kNormalHz, 0.0f, 0.0f);
    const std::vector<float> e0y = complex_block(kSourceY).first;
    const float v = e0y[0];
    EXPECT_GT(std::abs(v), 0.0f);
    uniform(kSourceY, v, complex_block(kSourceY).second[0]);
    EXPECT_LT(std::abs(complex_block(kSourceX).first[0]), 1e-6f * std::abs(v));

    // SBL = "INTL": the iterate slots were cleared; the single pass wrote slot c (units 14..17),
    // slots a and b (units 6..13) still hold the zeros of the clearing.
    const std::string kernel = contents("small.wkg");
    ASSERT_GE(kernel.size(), 17u * 4 * NXY);
    EXPECT_EQ(kernel.substr(5u * 4 * NXY, 8u * 4 * NXY), std::string(8u * 4 * NXY, '\0'));
    EXPECT_EQ(status_bytes("small.wkf"), "   3");
}

}  // namespace
}  // namespace sheet::engine::testing
