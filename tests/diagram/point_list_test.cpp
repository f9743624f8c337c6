// The option word read with (Z8), and the point list of the group OUTPUT_POINTS: listed points,
// the generated array, and the cut at 1024 points.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/text_input.hpp"
#include "diagram/option_word.hpp"
#include "diagram/point_deck.hpp"

namespace sheet::diagram {
namespace {

struct OptionCase {
    const char* answer;
    std::vector<int> digits;  // digits 3 to 8
    bool apparent_resistivity;
};

// Digit 5 switches apparent resistivity: 2 and 3 set it, 4 does not, and a hexadecimal letter
// reads as its value, so A gives 10.
TEST(OptionWordTest, DigitsCountFromTheLeftOfEightHexadecimalPlaces) {
    const std::vector<OptionCase> cases{
        {"00111111", {1, 1, 1, 1, 1, 1}, false},   {"00112111", {1, 1, 2, 1, 1, 1}, true},
        {"00003000", {0, 0, 3, 0, 0, 0}, true},    {"00004000", {0, 0, 4, 0, 0, 0}, false},  // 4 / 2 = 2: moduli again
        {"111", {0, 0, 0, 1, 1, 1}, false},         // a short answer counts from the right
        {" 1 1 0", {0, 0, 0, 1, 1, 0}, false},      // blanks are ignored
        {"0000A000F", {0, 0, 10, 0, 0, 0}, false},  // only the first 8 characters are read
        {"", {0, 0, 0, 0, 0, 0}, false},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.answer);
        const OptionWord w = read_option_word(c.answer);
        EXPECT_EQ((std::vector<int>{w.I_FldN(), w.I_Fld(), w.I_Zij(), w.I_V3i(), w.I0Vij(), w.I0V3i()}), c.digits);
        EXPECT_EQ(w.transfer_switches().apparent_resistivity, c.apparent_resistivity);
    }
}

// Wraps the text in a stream named "point file" and reads one OUTPUT_POINTS deck from it.
PointDeck deck_of(const std::string& text) {
    std::istringstream in(text);
    TextInput input(in, "point file");
    return read_point_deck(input);
}

struct Point {
    int i;
    int j;
    bool operator==(const Point&) const = default;
};

// Reduces a list to its (IDG, JDG) pairs so that whole orders can be compared at once.
std::vector<Point> indices(const PointList& list) {
    std::vector<Point> out;
    for (const OutputPoint& p : list.points) out.push_back({p.IDG, p.JDG});
    return out;
}

TEST(PointListTest, ListedPointsComeFirstThenTheGeneratedArrayColumnsOuter) {
    const PointList list =
        point_list(deck_of(" &OUTPUT_POINTS NDIAG=1, PDG='Hill', IDG=7, JDG=8,\n"
                           "   ID0=1, IDL=3, IDS=2, JD0=2, JDL=3 &END\n"));
    EXPECT_FALSE(list.cut);
    EXPECT_EQ(indices(list), (std::vector<Point>{{7, 8}, {1, 2}, {1, 3}, {3, 2}, {3, 3}}));
    EXPECT_EQ(list.points[0].name, "Hill                ");
    EXPECT_EQ(list.points[1].name, std::string(20, ' '));
}

TEST(PointListTest, GeneratedRowOfTheDefaults) {
    // The defaults generate nothing; non-positive steps count as 1.
    EXPECT_TRUE(point_list(deck_of(" &OUTPUT_POINTS &END\n")).points.empty());
    const PointList list = point_list(deck_of(" &OUTPUT_POINTS ID0=1, IDL=3, IDS=0, JD0=2, JDL=2, JDS=-4 &END\n"));
    EXPECT_EQ(indices(list), (std::vector<Point>{{1, 2}, {2, 2}, {3, 2}}));
}

TEST(PointListTest, CutAtTheLimit) {
    struct Case {
        const char* deck;
        bool cut;
    };
    // A 64 × 16 array is exactly 1024 points and is not cut. One more listed point, NDIAG=1025, or
    // ranges near the int maximum all go past the limit and keep 1024.
    const std::vector<Case> cases{
        {" &OUTPUT_POINTS ID0=1, IDL=64, JD0=1, JDL=16 &END\n", false},  // 1024
        {" &OUTPUT_POINTS NDIAG=1, IDG=5, JDG=5, ID0=1, IDL=64, JD0=1, JDL=16 &END\n", true},
        {" &OUTPUT_POINTS NDIAG=1025 &END\n", true},
        {" &OUTPUT_POINTS ID0=1, IDL=2147483647, JD0=1, JDL=2147483647 &END\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        const PointList list = point_list(deck_of(c.deck));
        EXPECT_EQ(list.points.size(), 1024U);
        EXPECT_EQ(list.cut, c.cut);
    }
    // The generated point that passes the limit is the one dropped.
    const PointList list =
        point_list(deck_of(" &OUTPUT_POINTS NDIAG=1, IDG=5, JDG=5, ID0=1, IDL=64, JD0=1, JDL=16 &END\n"));
    // The listed (5,5) comes first and the array fills the other 1023 places, so its last point
    // (64,16) is the one dropped.
    EXPECT_EQ(indices(list).front(), (Point{5, 5}));
    EXPECT_EQ(indices(list).back(), (Point{64, 15}));
    EXPECT_EQ(cut_note(), "\n <<< Only first   1024  points are processed in one run.\n");
}

}  // namespace
}  // namespace sheet::diagram
