// The windows of matrix sets and the cell centres of the plotting data.
#include <gtest/gtest.h>

#include "fieldmap/field_maps.hpp"
#include "fieldmap/plot_data.hpp"

namespace sheet::fieldmap {
namespace {

struct WindowCase {
    Area area;
    MapWindow expected;
};

TEST(MatrixWindow, NinetyEightColumnsAndTheCutToNinetySeven) {
    const WindowCase cases[] = {
        // 300 columns, 10 rows: step 2, 98 columns 53..247; rows min(98*10/300, 5) = 3: 3..7.
        {{1, 300, 1, 10}, {53, 247, 2, 3, 7, 2}},
        // 10 columns, 300 rows: 300 window rows are cut to the 97 rows 102..198.
        {{1, 10, 1, 300}, {1, 10, 1, 102, 198, 1}},
        // The same in an area starting at column 5 and row 7.
        {{5, 14, 7, 306}, {5, 14, 1, 108, 204, 1}},
        // Exactly 98 rows stay whole.
        {{1, 10, 1, 98}, {1, 10, 1, 1, 98, 1}},
        // 99 rows: c = 98, the first row moves on by 49 - 48 = 1.
        {{1, 10, 1, 99}, {1, 10, 1, 2, 98, 1}},
    };
    for (const WindowCase& c : cases) {
        const MapWindow w = matrix_window(c.area);
        SCOPED_TRACE(::testing::Message() << c.area.NXA() << " x " << c.area.NYA());
        EXPECT_EQ(w.IMIN, c.expected.IMIN);
        EXPECT_EQ(w.IMAX, c.expected.IMAX);
        EXPECT_EQ(w.ISTEP, c.expected.ISTEP);
        EXPECT_EQ(w.JMIN, c.expected.JMIN);
        EXPECT_EQ(w.JMAX, c.expected.JMAX);
        EXPECT_EQ(w.JSTEP, c.expected.JSTEP);
        EXPECT_LE(w.columns(), 98);
        EXPECT_LE(w.rows(), 98);
    }
}

TEST(AreaWindow, ShiftedIntoTheArea) {
    // 64 x 8 area from column 3, row 2: on the screen 25 columns with step 2 (8..56 of the
    // area), 3 rows (2..6); in a file 40 columns 13..52 with step 1, 5 rows 2..6.
    const Area area{3, 66, 2, 9};
    const MapWindow screen = area_window(kScreenMapColumns, area);
    EXPECT_EQ(screen.IMIN, 10);
    EXPECT_EQ(screen.IMAX, 58);
    EXPECT_EQ(screen.ISTEP, 2);
    EXPECT_EQ(screen.JMIN, 3);
    EXPECT_EQ(screen.JMAX, 7);
    const MapWindow file = area_window(kFileMapColumns, area);
    EXPECT_EQ(file.IMIN, 15);
    EXPECT_EQ(file.IMAX, 54);
    EXPECT_EQ(file.ISTEP, 1);
    EXPECT_EQ(file.JMIN, 3);
    EXPECT_EQ(file.JMAX, 7);
}

TEST(CellCentres, RepeatedSinglePrecisionAddition) {
    EXPECT_EQ(cell_centres(-8000.0f, 1000.0f, 4), (std::vector<float>{-7500.0f, -6500.0f, -5500.0f, -4500.0f}));
    // Near 2^24 the sum rounds at every step, unlike origin + (i - 0.5) * step: 16777214.5 rounds
    // to 16777214 (ties to even), then 16777215 and 16777216 are exact, and 16777217 rounds back
    // to 16777216, where the product form would give 16777218.
    const std::vector<float> stalled = cell_centres(16777214.0f, 1.0f, 4);
    EXPECT_EQ(stalled, (std::vector<float>{16777214.0f, 16777215.0f, 16777216.0f, 16777216.0f}));
}

}  // namespace
}  // namespace sheet::fieldmap
