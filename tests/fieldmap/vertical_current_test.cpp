// Jz from the sheet current on a small field: interior stencil, edges and corners.
#include <gtest/gtest.h>

#include <vector>

#include "fieldmap/vertical_current.hpp"

namespace sheet::fieldmap {
namespace {

// NX = 4 columns, NY = 5 rows, DX = 2, DY = 4. The sheet current is jx = i^2 + j, jy = i j^2 with
// S alternating between 1 and 2 from cell to cell (E = j / S), so every product is exact. By hand:
// the weighted x difference of jx is 4 * ((i+1)^2 - (i-1)^2) = 16 i, the weighted y difference of
// jy is 4 i * ((j+1)^2 - (j-1)^2) = 16 i j, so inside Jz = -16 i / 16 - 16 i j / 32 = -i - i j / 2.
TEST(VerticalCurrent, StencilWithEdgesAndCorners) {
    const int NX = 4, NY = 5;
    std::vector<float> S, Ex, Ey;
    for (int i = 1; i <= NX; ++i) {
        for (int j = 1; j <= NY; ++j) {  // column by column, j fastest
            const float s = (i + j) % 2 == 0 ? 1.0f : 2.0f;
            S.push_back(s);
            Ex.push_back(static_cast<float>(i * i + j) / s);
            Ey.push_back(static_cast<float>(i * j * j) / s);
        }
    }
    // Rows j = 1..5 (top to bottom), columns i = 1..4.
    const float expected[5][4] = {
        {-4.0f, -4.0f, -6.0f, -6.0f},  // row 1 copies row 2; corners copy (2,2) and (2,3)
        {-4.0f, -4.0f, -6.0f, -6.0f},  // interior (2,2) = -4, (2,3) = -6; edges copy them
        {-5.0f, -5.0f, -7.5f, -7.5f}, {-6.0f, -6.0f, -9.0f, -9.0f},
        {-6.0f, -6.0f, -9.0f, -9.0f},  // row 5 copies row 4; corners copy (4,2) and (4,3)
    };
    const std::vector<float> jz = vertical_current(NX, NY, 2.0f, 4.0f, S, Ex, Ey);
    ASSERT_EQ(jz.size(), 20u);
    for (int j = 1; j <= NY; ++j) {
        for (int i = 1; i <= NX; ++i) {
            EXPECT_EQ(jz[static_cast<std::size_t>((i - 1) * NY + (j - 1))], expected[j - 1][i - 1])
                << "i=" << i << " j=" << j;
        }
    }
}

// A strip less than three cells wide has no interior cell: Jz is zero, and nothing is read
// outside the grid.
TEST(VerticalCurrent, NarrowGridGivesZero) {
    for (const auto& [NX, NY] : {std::pair{2, 4}, std::pair{5, 1}}) {
        const std::vector<float> ones(static_cast<std::size_t>(NX * NY), 1.0f);
        std::vector<float> ramp(ones.size());
        for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<float>(k * k);
        const std::vector<float> jz = vertical_current(NX, NY, 1.0f, 1.0f, ones, ramp, ramp);
        EXPECT_EQ(jz, std::vector<float>(ones.size(), 0.0f)) << NX << " x " << NY;
    }
}

}  // namespace
}  // namespace sheet::fieldmap
