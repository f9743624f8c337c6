// Character maps: the window rule, the dynamic-range transforms and the printed map, against maps
// written by gfortran from the same edit lists (tests/common/golden/char_maps.f90).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/char_map.hpp"

namespace sheet {
namespace {

// The cases of the golden file: "=== name" lines, each followed by its text.
std::map<std::string, std::string> golden_cases() {
    // Reads the golden file line by line: a line starting "=== " opens a case named by the rest of
    // it, and every other line, empty ones included, is added to the current case with its newline
    // restored. Lines before the first header fall into the case with the empty name. A file that
    // fails to open leaves the map empty, so a later at() throws std::out_of_range.
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/common/golden/char_maps.txt");
    std::map<std::string, std::string> cases;
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0) {
            name = line.substr(4);
            // Creates the entry even when no text follows, so at() still finds a case whose text
            // is empty.
            cases[name];
        } else {
            cases[name] += line + "\n";
        }
    }
    return cases;
}

// Sixteen characters, the width of every label DYN_RANGE returns.
const std::string kTitle = "Re_Ex(x,y,z0)   ";

TEST(MapWindow, ThinsAndCentresTheGrid) {
    struct Case {
        int W, NX, NY;
        MapWindow expected;
    };
    // Worked case: W=40 and NX=100 give indices 11 to 89 by 2, that is (89 - 11) / 2 + 1 = 40
    // columns, exactly the window width.
    const Case cases[] = {
        {40, 100, 100, {11, 89, 2, 11, 89, 2}}, {40, 64, 32, {13, 52, 1, 7, 26, 1}},
        {25, 32, 32, {4, 28, 1, 4, 28, 1}},     {40, 32, 16, {1, 32, 1, 1, 16, 1}},
        {40, 512, 1, {217, 295, 2, 2, 0, 2}},  // W*NY div NX = 0: no rows
        {40, 80, 80, {1, 79, 2, 1, 79, 2}},     {98, 256, 256, {31, 225, 2, 31, 225, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "W=" << c.W << " NX=" << c.NX << " NY=" << c.NY);
        // Comparing the six fields as one vector reports every mismatch of a case at once.
        const MapWindow w = MAP_WINDOW(c.W, c.NX, c.NY);
        const MapWindow& e = c.expected;
        EXPECT_EQ(std::vector<int>({w.IMIN, w.IMAX, w.ISTEP, w.JMIN, w.JMAX, w.JSTEP}),
                  std::vector<int>({e.IMIN, e.IMAX, e.ISTEP, e.JMIN, e.JMAX, e.JSTEP}));
        EXPECT_LE(w.columns(), c.W);
    }
    // An empty row range (JMIN 2 above JMAX 0) must count as zero rows, not as a negative number.
    EXPECT_EQ(MAP_WINDOW(40, 512, 1).rows(), 0);
}

// Option n takes the (2n+1)-th root in place and names it in the label. So n=2 turns 32 into 2 and
// -32 into -2, and n=1 turns -27 into -3.
TEST(DynRange, OddRootsKeepTheSign) {
    std::vector<float> a{32.0f, -32.0f, 0.0f, 1.0f};
    EXPECT_EQ(DYN_RANGE(a, 2), "A^1/ 5          ");
    EXPECT_FLOAT_EQ(a[0], 2.0f);
    EXPECT_FLOAT_EQ(a[1], -2.0f);
    EXPECT_EQ(a[2], 0.0f);
    EXPECT_FLOAT_EQ(a[3], 1.0f);
    std::vector<float> b{-27.0f, 8.0f};
    EXPECT_EQ(DYN_RANGE(b, 1), "A^1/ 3          ");
    EXPECT_FLOAT_EQ(b[0], -3.0f);
    EXPECT_FLOAT_EQ(b[1], 2.0f);
}

// Option -1 replaces each value by log10 of its magnitude: 100 gives 2, -0.01 gives -2 and 1 gives
// 0.
TEST(DynRange, Logarithms) {
    std::vector<float> a{100.0f, -0.01f, 0.0f, 1.0f};
    EXPECT_EQ(DYN_RANGE(a, -1), "Lg |A|          ");
    EXPECT_FLOAT_EQ(a[0], 2.0f);
    EXPECT_FLOAT_EQ(a[1], -2.0f);
    EXPECT_FLOAT_EQ(a[2], -2.0f);  // a zero takes the logarithm of the weakest value present
    EXPECT_FLOAT_EQ(a[3], 0.0f);

    // sign(v) log10(Amax/|v|)
    std::vector<float> b{2000.0f, -20.0f, 0.0f, 2.0f};
    // Here Amax is 2000, and the label carries it. So 2000 maps to log10(1) = 0, -20 to
    // -log10(100) = -2 and 2 to log10(1000) = 3, while a zero stays zero.
    EXPECT_EQ(DYN_RANGE(b, -2), "sA*Lg2.0E+03/|A|");
    // Adding 1 lets a tiny rounding residue pass, where a comparison with zero itself would allow
    // almost none.
    EXPECT_FLOAT_EQ(b[0] + 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(b[1], -2.0f);
    EXPECT_EQ(b[2], 0.0f);
    EXPECT_FLOAT_EQ(b[3], 3.0f);
}

// With no nonzero value there is no weakest value to take the logarithm of, yet the field must
// come back all zeros rather than infinities or NaNs.
TEST(DynRange, ZeroFieldsStayFinite) {
    for (int n : {-1, -2}) {
        std::vector<float> a(6, 0.0f);
        DYN_RANGE(a, n);
        for (float v : a) EXPECT_EQ(v, 0.0f) << "n=" << n;
    }
    std::vector<float> a(4, 0.0f);
    EXPECT_EQ(DYN_RANGE(a, -2), "sA*Lg0.0E+00/|A|");
}

// Option 0 and options below -2 leave the data untouched and give sixteen blanks as the label.
TEST(DynRange, OtherOptionsChangeNothing) {
    for (int n : {0, -3, -10}) {
        std::vector<float> a{1.5f, -2.5f};
        EXPECT_EQ(DYN_RANGE(a, n), std::string(16, ' '));
        EXPECT_EQ(a, (std::vector<float>{1.5f, -2.5f}));
    }
}

TEST(DynRange, LabelsMatchGfortran) {
    std::istringstream golden(golden_cases().at("labels"));
    std::string expected[6];
    // Takes the first six lines of the "labels" case, in the order the calls below use them.
    for (std::string& e : expected) std::getline(golden, e);
    std::vector<float> one{1.0f};
    EXPECT_EQ(DYN_RANGE(one, 1), expected[0]);
    EXPECT_EQ(DYN_RANGE(one, 2), expected[1]);
    EXPECT_EQ(DYN_RANGE(one, 50), expected[2]);
    const std::vector<float> fields[3] = {{0.5f, -2000.0f}, {0.0f, 0.0f}, {1.0e-7f}};
    for (int k = 0; k < 3; ++k) {
        std::vector<float> a = fields[k];
        EXPECT_EQ(DYN_RANGE(a, -2), expected[3 + k]);
    }
}

TEST(PrintMap, MatchesGfortranMaps) {
    const auto golden = golden_cases();
    struct Case {
        std::string name;
        int mode, NX, NY;
        std::vector<float> values;
        float scale;  // given scale (mode > 0), or the expected computed one
    };
    // ramp512 holds 1 to 512, and ramp500 takes its first 500 values.
    std::vector<float> ramp500(500), ramp512(512);
    for (std::size_t k = 0; k < ramp512.size(); ++k) ramp512[k] = static_cast<float>(k + 1);
    std::copy_n(ramp512.begin(), 500, ramp500.begin());
    const std::vector<Case> cases = {
        {"one sign", 0, 4, 3, {0.5f, 10, 20, 100, 250, 333, 499.5f, 500, 750, 1000, 1500, 2000}, 2000.0f / 999.0f},
        {"both signs", 0, 2, 2, {-3, 3, 0, 1.5f}, 3.0f / 99.0f},
        {"all negative", 0, 3, 2, {-1, -2, 0, -4, -0.25f, -8}, -8.0f / 999.0f},
        {"fixed scale", 1, 3, 2, {0.5f, -0.5f, 2.5f, 999, 1000, -100}, 1.0f},
        {"wide grid", 0, 100, 5, ramp500, 444.0f / 99.0f},
        {"no rows", 0, 512, 1, ramp512, 1.0e-20f / 99.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For a computed scale, PRINT_MAP replaces the -1 passed in with the scale it chose, which
        // is then checked against the case.
        float scale = c.mode > 0 ? c.scale : -1.0f;
        std::ostringstream out;
        PRINT_MAP(c.mode, c.NX, c.NY, kTitle, c.values, scale, MAP_WINDOW(40, c.NX, c.NY), out);
        // The tolerance is relative to the expected scale, and fabs keeps it positive for the
        // all-negative case.
        EXPECT_NEAR(scale, c.scale, 1e-6 * std::fabs(c.scale));
        EXPECT_EQ(out.str(), golden.at(c.name));
    }
}

// The modelling program's report: rules as wide as the window, "Scale=" right-justified in 11
// columns, two more empty lines before the title and before the indices; the same rows. A window
// of a large grid shows indices of four digits: its columns are five characters wide, so that no
// index prints as asterisks and the indices stay apart; the rules follow the columns.
TEST(PrintMap, ModellingLayout) {
    // A(j, i) y fastest: the window's first column holds 1, 2; its second 3, -4; fixed scale 0.5.
    std::vector<float> large(1001 * 2, 0.0f);
    // With y fastest and NY=2, column i starts at index (i - 1) * 2, so index 1998 starts column
    // 1000. Divided by scale 0.5, the values 1, 2, 3 and -4 print as 2, 4, 6 and -8.
    std::copy_n(std::begin({1.0f, 2.0f, 3.0f, -4.0f}), 4, large.begin() + 999 * 2);  // columns 1000, 1001
    const struct {
        const char* name;
        int NX;
        std::vector<float> a;
        MapWindow window;
        std::string map;
    } cases[] = {
        {"2 x 2 grid", 2, {1, 2, 3, -4}, {1, 2, 1, 1, 2, 1},
         "\n\n\n **********\n"
         "\n\n     Re_Ex(x,y,z0)        Scale=  5.000000E-01\n"
         "\n\n       1  2\n"
         "    *******\n"
         "   1*  2  6\n"
         "   2*  4 -8\n"
         " **********\n\n\n\n"},
        {"1001 x 2 grid", 1001, large, {1000, 1001, 1, 1, 2, 1},
         "\n\n\n ****************\n"
         "\n\n     Re_Ex(x,y,z0)        Scale=  5.000000E-01\n"
         "\n\n        1000 1001\n"
         "      ***********\n"
         "     1*    2    6\n"
         "     2*    4   -8\n"
         " ****************\n\n\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_map(kTitle, c.NX, 2, c.a, 0.5f, c.window, MapLayout::Modelling), c.map) << c.name;
}

TEST(PrintMap, ValuesBeyondAnyIntegerPrintAsAsterisks) {
    // With scale 1e-20 even 1 becomes 1e20, so every value of both rows overflows its three-column
    // field and prints as asterisks after the row index.
    const std::vector<float> a{1.0e30f, -1.0e30f, INFINITY, 1.0f};
    const MapWindow w{1, 2, 1, 1, 2, 1};
    const std::string text = format_map(kTitle, 2, 2, a, 1.0e-20f, w);
    EXPECT_NE(text.find("   1*******\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   2*******\n"), std::string::npos) << text;
}

TEST(PrintMap, ShortTitlesArePaddedToSixteenColumns) {
    const std::vector<float> a(4, 1.0f);
    const MapWindow w{1, 2, 1, 1, 2, 1};
    // A seven-character title must give the same text as the same title padded by hand to sixteen.
    EXPECT_EQ(format_map("S0(x,y)", 2, 2, a, 1.0f, w), format_map("S0(x,y)         ", 2, 2, a, 1.0f, w));
}

TEST(PrintMap, RejectsAWindowOutsideTheGrid) {
    // IMAX 3 lies beyond NX=2, and JMIN 0 lies before the first row. Both format_map and map_scale
    // must refuse such windows.
    const std::vector<float> a(4, 1.0f);
    EXPECT_THROW(format_map(kTitle, 2, 2, a, 1.0f, MapWindow{1, 3, 1, 1, 2, 1}), std::invalid_argument);
    EXPECT_THROW(map_scale(2, 2, a, MapWindow{1, 2, 1, 0, 2, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace sheet
