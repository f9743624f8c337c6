// The planes of model input and the contrast of the set-up phase.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/errors.hpp"
#include "engine/model/contrast.hpp"
#include "engine/model/model_deck.hpp"
#include "engine/model/model_planes.hpp"

namespace sheet::engine {
namespace {

// SMLT = 2 doubles every placed value, and SMIN and SMAX clip the raw values to [0.5, 10] before
// that.
ModelDeck region_deck(int ILN, int JLN, int IND_IN) {
    ModelDeck d;
    d.ILN = ILN;
    d.JLN = JLN;
    d.IND_IN = IND_IN;
    d.DX = d.DY = 1.0f;
    d.SMLT = 2.0f;
    d.SNRM = 1.0f;
    d.SMIN = 0.5f;
    d.SMAX = 10.0f;
    return d;
}

TEST(RegionPlacement, CentredWithTruncation) {
    struct Case {
        int NX, NY, ILN, JLN, I0, J0;
    };
    for (const Case& c : std::initializer_list<Case>{
             {16, 32, 16, 32, 1, 1}, {16, 32, 15, 31, 1, 1}, {16, 32, 4, 2, 7, 16}, {16, 32, 1, 1, 8, 16}}) {
        const RegionPlacement at = check_region(region_deck(c.ILN, c.JLN, 1), c.NX, c.NY);
        EXPECT_EQ(at.I0, c.I0);
        EXPECT_EQ(at.J0, c.J0);
    }
}

TEST(RegionValues, OrderByIndInAndClipping) {
    const int NX = 4, NY = 3;
    const RegionPlacement at{2, 2};
    const std::vector<float> values{1, 2, 3, 4};
    // (i', j') of the values 1..4: y fastest for IND_IN >= 1, x fastest for IND_IN <= 0.
    const int y_fastest[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    const int x_fastest[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    // Only the side of the threshold counts, so 7 behaves like 1 and −3 like 0.
    for (int IND_IN : {1, 7, 0, -3}) {
        std::vector<float> S(NX * NY, -1.0f);
        const ModelDeck d = region_deck(2, 2, IND_IN);
        place_region_values(S, values, d, at, NY);
        const auto& order = IND_IN >= 1 ? y_fastest : x_fastest;
        for (int k = 0; k < 4; ++k) {
            const int i = at.I0 + order[k][0] - 1, j = at.J0 + order[k][1] - 1;
            EXPECT_EQ(S[cell_index(i, j, NY)], 2.0f * values[k]) << "IND_IN " << IND_IN << " value " << k + 1;
        }
        EXPECT_EQ(S[cell_index(1, 1, NY)], -1.0f);  // outside the region: the background
        EXPECT_EQ(S[cell_index(4, 3, NY)], -1.0f);
    }
    std::vector<float> S(NX * NY, 0.0f);
    place_region_values(S, std::vector<float>{0.1f, 20.0f, 0.5f, 10.0f}, region_deck(2, 2, 1), at, NY);
    // 0.1 lies below SMIN and 20 above SMAX, so the expected values are SMLT times the clip
    // limits, 1 and 20.
    EXPECT_EQ(S[cell_index(2, 2, NY)], 2.0f * 0.5f);   // below SMIN: SMLT*SMIN
    EXPECT_EQ(S[cell_index(2, 3, NY)], 2.0f * 10.0f);  // above SMAX: SMLT*SMAX
}

TEST(DipolePlanes, LaterDipoleInACellReplacesTheEarlier) {
    const int NX = 3, NY = 2;
    ModelDeck d;
    d.NS_DPL = 3;
    d.AJSMLT = 2.0f;
    d.IS_DPL = {2, 2, 3};
    d.JS_DPL = {1, 1, 2};
    d.RE_PX = {1, 5, 7};
    d.AI_PY = {3, 6, 8};
    // Each plane starts at 9 to show that the routine clears cells that hold no dipole.
    std::vector<float> pxr(NX * NY, 9), pxi(NX * NY, 9), pyr(NX * NY, 9), pyi(NX * NY, 9);
    electric_moment_planes(d, NY, {pxr, pxi}, {pyr, pyi});
    const std::vector<float> zero(NX * NY, 0.0f);
    std::vector<float> expect_px = zero, expect_py = zero;
    // Dipoles 1 and 2 share cell (2, 1): 10 = 2·5 and 12 = 2·6 come from the second alone, where a
    // sum would give 12 and 18.
    expect_px[cell_index(2, 1, NY)] = 10;
    expect_px[cell_index(3, 2, NY)] = 14;
    expect_py[cell_index(2, 1, NY)] = 12;
    expect_py[cell_index(3, 2, NY)] = 16;
    EXPECT_EQ(pxr, expect_px);
    EXPECT_EQ(pxi, zero);
    EXPECT_EQ(pyr, zero);
    EXPECT_EQ(pyi, expect_py);
}

// The contrast is taken against the normal conductance (here 2), whatever S0 is.
TEST(Contrast, ReferenceConductanceRatioAndTransposedPlane) {
    const int NX = 2, NY = 3;
    std::vector<float> S{4, 1, 16, 4, 8, 2};  // y fastest
    std::vector<float> T(NX * NY, 0.0f);
    const ContrastScale c = prepare_contrast(S, T, NX, NY, 2.0f);
    // S0 is the geometric mean of the extremes, sqrt(16·1), and RATIO is their quotient, 16/1.
    EXPECT_EQ(c.S0, 4.0f);  // sqrt(16 * 1)
    EXPECT_EQ(c.RATIO, 16.0f);
    const std::vector<float> original{4, 1, 16, 4, 8, 2};
    for (int i = 0; i < NX; ++i) {
        for (int j = 0; j < NY; ++j) {
            const float s = original[i * NY + j];
            // For example, s = 4 against the normal conductance 2 gives (4 − 2)/(4 + 2) = 1/3.
            const float r = (s - 2.0f) / (s + 2.0f);
            EXPECT_FLOAT_EQ(S[i * NY + j], r);
            EXPECT_FLOAT_EQ(T[j * NX + i], r);  // x fastest
        }
    }
}

TEST(Contrast, UniformSheetHasRatioOneAndNoContrast) {
    std::vector<float> S(512, 10.0f), T(512);
    const ContrastScale c = prepare_contrast(S, T, 16, 32, 10.0f);
    EXPECT_EQ(c.S0, 10.0f);
    EXPECT_EQ(c.RATIO, 1.0f);
    // With every cell equal to the normal conductance, each contrast (10 − 10)/(10 + 10) is 0.
    EXPECT_EQ(S, std::vector<float>(512, 0.0f));
}

TEST(Contrast, AZeroConductanceIsRejectedWithItsCell) {
    // The zero sits at index 3 of a y-fastest 2 × 3 plane, so i = 3/3 + 1 = 2 and j = 1, the cell
    // that the message names.
    std::vector<float> S{1, 2, 3, 0, 5, 6};
    try {
        require_positive_conductance(S, 2, 3);
        FAIL() << "a zero conductance passed";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.message(),
                  "<<<  Error: the sheet conductance of cell (2,1) is not positive; S0 cannot be formed  >>>");
    }
    EXPECT_NO_THROW(require_positive_conductance(std::vector<float>{1, 2}, 1, 2));
}

}  // namespace
}  // namespace sheet::engine
