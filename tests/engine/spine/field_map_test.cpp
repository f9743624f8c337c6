// The engine's character map printer: layout and scale rules.
#include <gtest/gtest.h>

#include <vector>

#include "engine/field_map.hpp"

namespace sheet::engine {
namespace {

MapWindow whole(int NX, int NY) { return {1, NX, 1, 1, NY, 1}; }

// The map's value lines (after the head), each without its row number.
std::vector<std::string> cells(const std::string& map) {
    std::vector<std::string> rows;
    std::istringstream in(map);
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 5 && line[4] == '*' && line[1] != '*' && line.substr(0, 4) != "    ") rows.push_back(line.substr(5));
    return rows;
}

TEST(FieldMap, LayoutOfASmallMap) {
    // A(j, i) y fastest: column 1 holds 1, 2; column 2 holds 3, -4; fixed scale 0.5.
    const std::vector<float> A{1, 2, 3, -4};
    float scale = 0.5f;
    std::ostringstream out;
    print_field_map(1, 2, 2, "Re_Ex(x,y,z0)   ", A, scale, whole(2, 2), out);
    EXPECT_EQ(out.str(),
              "\n\n\n **********\n"
              "\n\n     Re_Ex(x,y,z0)        Scale=  5.000000E-01\n"
              "\n\n       1  2\n"
              "    *******\n"
              "   1*  2  6\n"
              "   2*  4 -8\n"
              " **********\n\n\n\n");
    EXPECT_EQ(scale, 0.5f);
}

TEST(FieldMap, ChosenScales) {
    std::ostringstream out;
    float scale = 0.0f;
    // Uniform negative: r is raised to 99 and negated, so every cell prints 99.
    print_field_map(0, 2, 2, "uniform", std::vector<float>(4, -3.0f), scale, whole(2, 2), out);
    EXPECT_FLOAT_EQ(scale, -3.0f / 99.0f);
    EXPECT_EQ(cells(out.str()), (std::vector<std::string>{" 99 99", " 99 99"}));
    // Both signs: r = 99.
    out.str("");
    print_field_map(0, 2, 1, "signs", std::vector<float>{-3.0f, 3.0f}, scale, whole(2, 1), out);
    EXPECT_EQ(cells(out.str()), (std::vector<std::string>{"-99 99"}));
    // One sign, ratio above 999: the largest prints 999, the smallest 0.
    out.str("");
    print_field_map(0, 2, 1, "range", std::vector<float>{0.5f, 2000.0f}, scale, whole(2, 1), out);
    EXPECT_FLOAT_EQ(scale, 2000.0f / 999.0f);
    EXPECT_EQ(cells(out.str()), (std::vector<std::string>{"  0999"}));
    // A fixed scale too small for the values: asterisks.
    out.str("");
    scale = 1.0f;
    print_field_map(1, 2, 1, "S0(x,y)         ", std::vector<float>{999.4f, 1000.0f}, scale, whole(2, 1), out);
    EXPECT_EQ(cells(out.str()), (std::vector<std::string>{"999***"}));
}

TEST(FieldMap, ThinnedWindow) {
    std::vector<float> A(100 * 4);
    for (int i = 1; i <= 100; ++i)
        for (int j = 1; j <= 4; ++j) A[(i - 1) * 4 + (j - 1)] = static_cast<float>(j);
    float scale = 1.0f;
    std::ostringstream out;
    const MapWindow w = MAP_WINDOW(40, 100, 4);  // columns 11..89 step 2, rows 2..2
    print_field_map(1, 100, 4, "thin", A, scale, w, out);
    const std::vector<std::string> rows = cells(out.str());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 3u * 40u);
    EXPECT_NE(out.str().find("\n      11 13 15"), std::string::npos);
}

}  // namespace
}  // namespace sheet::engine
