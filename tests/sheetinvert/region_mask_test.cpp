// The region as a mask file: read in grid order, comments and blanks passed over, and a file
// that does not fit the grid refused naming its line.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "sheetinvert/region_mask.hpp"

namespace sheet::inversion {
namespace {

TEST(RegionMask, RowsAreTheCellsAlongY) {
    std::istringstream in("# a 3 x 4 grid\n0 1 1 0\n\n1111\n0000\n");
    const std::vector<bool> expected{false, true, true, false, true, true, true, true, false, false, false, false};
    EXPECT_EQ(read_region_mask(in, "mask.txt", 3, 4), expected);
}

TEST(RegionMask, AFileThatDoesNotFitTheGridIsRefused) {
    const struct {
        std::string text, message;
    } cases[] = {
        {"0110\n1111\n", "mask.txt:2: 2 rows for NX = 3"},
        {"0110\n111\n0000\n", "mask.txt:2: a row holds NY = 4 cells, not 3"},
        {"0110\n1111\n0000\n0000\n", "mask.txt:4: more than NX = 3 rows"},
        {"0110\n11x1\n0000\n", "mask.txt:2: a cell is '0' or '1', not 'x'"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        try {
            read_region_mask(in, "mask.txt", 3, 4);
            ADD_FAILURE() << "read: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace sheet::inversion
