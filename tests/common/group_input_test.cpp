// Group input. The accepted decks below read as gfortran's NAMELIST input reads them (checked
// with gfortran where the two syntaxes overlap); the rejected ones are errors in gfortran too.
#include <gtest/gtest.h>

#include <sstream>

#include "common/errors.hpp"
#include "common/group_input.hpp"

namespace {

using sheet::FatalError;
using sheet::GroupInput;
using sheet::TextInput;

// The members of a small description group, starting from recognisable values.
struct Description {
    // Every member starts at -1 (or the text "x"), which no deck here writes, so a test can tell a
    // member the deck left alone from one it set.
    int iln = -1, jln = -1;
    float dx = -1;
    std::vector<float> xpnt = std::vector<float>(4, -1.0f);
    // POINT holds three texts of width 6 (the width given to its member below): a shorter text is
    // padded with blanks on the right, so 'a b' is stored as "a b   ".
    std::vector<std::string> point = std::vector<std::string>(3, "x");
    std::vector<double> dz = std::vector<double>(5, -1.0);

    // Each call builds a fresh group named GEN whose members write into this object's fields, so
    // read() in read_group fills d itself and the object has to outlive the returned group.
    GroupInput group() {
        GroupInput g("GEN");
        g.member("ILN", iln).member("JLN", jln).member("DX", dx);
        // within() bounds the member just added, XPNT, so each value read for it must lie in -100
        // .. 100; the bounds themselves pass, while 100.5 and -101 are refused further down.
        g.member("XPNT", std::span<float>(xpnt)).within(-100.0, 100.0);
        g.member("POINT", std::span<std::string>(point), 6);
        g.member("DZ", std::span<double>(dz));
        return g;
    }
};

// Reads the group from `deck` and returns the line that follows it.
std::string read_group(Description& d, const std::string& deck) {
    std::istringstream text(deck);
    TextInput in(text, "deck");
    d.group().read(in);
    // read() consumes lines through the group's terminator, so the next line is the one after it;
    // "<end>" marks that no line is left.
    return in.next_line().value_or("<end>");
}

// XPNT(2) makes the values start at element 2, so three values fill elements 2..4 and element 1
// keeps -1; '' inside apostrophes gives one apostrophe, text after ! is ignored, DZ matches
// without regard to case, and dz(4)=2*0.01 puts 0.01 into elements 4 and 5, leaving element 3 at
// -1.
TEST(GroupInput, ReadsAssignmentsOverLinesWithSubscriptsRepeatsAndTexts) {
    Description d;
    std::string next = read_group(d,
                                  "title line\n"
                                  "&gen iln=4 jln=5\n"
                                  "  dx=1.5, xpnt(2)=100.,-100.,7.,\n"
                                  "  point='a b','it''s'   ! a comment\n"
                                  "  DZ=1.,2., dz(4) = 2*0.01\n"
                                  "/\n"
                                  "after");
    EXPECT_EQ(d.iln, 4);
    EXPECT_EQ(d.jln, 5);
    EXPECT_EQ(d.dx, 1.5f);
    EXPECT_EQ(d.xpnt, (std::vector<float>{-1, 100, -100, 7}));  // a range includes its bounds
    EXPECT_EQ(d.point, (std::vector<std::string>{"a b   ", "it's  ", "x"}));
    EXPECT_EQ(d.dz, (std::vector<double>{1, 2, -1, 0.01, 0.01}));
    EXPECT_EQ(next, "after");
}

// A group opens with & or $ and ends at &END, $END or /; the rest of the terminator's line is not
// read, so the JLN=9 after $end leaves JLN at 2 and the next line is "x".
TEST(GroupInput, FindsItsGroupAndEndsWhereTheDeckSays) {
    struct Case {
        const char* deck;
        int iln, jln;
        const char* next;
    } cases[] = {
        {"&GEN ILN=4, JLN=4 &END\nafter", 4, 4, "after"},  // one line, the rest unread
        {"$GEN ILN=4 $END\nafter", 4, -1, "after"},
        {"&OTHER ILN=1 &END\n&GEN ILN=4 &END\nafter", 4, -1, "after"},  // other groups skipped
        {"&GENERAL ILN=1 &END\n&GEN\n ILN=2 &end\nx", 2, -1, "x"},      // a longer name is another group
        {"  &Gen JLN = 2 ,ILN=3 $end JLN=9\nx", 3, 2, "x"},
        {"&GEN XPNT=1,,3, ILN=2\n&END", 2, -1, "<end>"},
        {"&GEN\n&END\nx", -1, -1, "x"},  // members not given keep their values
    };
    for (const auto& c : cases) {
        Description d;
        EXPECT_EQ(read_group(d, c.deck), c.next) << c.deck;
        EXPECT_EQ(d.iln, c.iln) << c.deck;
        EXPECT_EQ(d.jln, c.jln) << c.deck;
    }
    // d is reused here, so the second read starts from the XPNT of the first; an empty value
    // between commas, as in 1,,3, leaves element 2 at -1, and double quotes delimit a text as
    // apostrophes do.
    Description d;
    read_group(d, "&GEN XPNT=1,,3 /");
    EXPECT_EQ(d.xpnt, (std::vector<float>{1, -1, 3, -1}));
    read_group(d, "&GEN POINT(3)=\"dq\" /");
    EXPECT_EQ(d.point[2], "dq    ");
}

TEST(GroupInput, RejectsMalformedGroupsNamingGroupMemberAndLine) {
    struct Case {
        std::string deck;
        std::string message;
    } cases[] = {
        {"&GEN ILN=4, BOGUS=3 &END", "<<<  Group GEN: unknown member BOGUS (deck, line 1)  >>>"},
        {"&GEN " + std::string(10 << 20, 'Q') + "=3 &END",
         "<<<  Group GEN: unknown member " + std::string(32, 'Q') + "... (deck, line 1)  >>>"},
        {"&GEN\n ILN=4.5 &END", "<<<  Group GEN, member ILN: bad integer value 4.5 (deck, line 2)  >>>"},
        {"&GEN XPNT(5)=1. &END", "<<<  Group GEN, member XPNT: subscript 5 out of range 1..4 (deck, line 1)  >>>"},
        {"&GEN XPNT(0)=1. &END", "<<<  Group GEN, member XPNT: subscript 0 out of range 1..4 (deck, line 1)  >>>"},
        {"&GEN XPNT=1,2,3,4,5 &END",
         "<<<  Group GEN, member XPNT: more values than its 4 elements (deck, line 1)  >>>"},
        {"&GEN XPNT(3)=3*1 &END", "<<<  Group GEN, member XPNT: more values than its 4 elements (deck, line 1)  >>>"},
        {"&GEN ILN=2*7 &END", "<<<  Group GEN, member ILN: more than one value (deck, line 1)  >>>"},
        {"&GEN ILN(1)=7 &END",
         "<<<  Group GEN, member ILN: a subscript on a member that is not an array (deck, line 1)  >>>"},
        {"&GEN DX=1.5x &END", "<<<  Group GEN, member DX: bad real value 1.5x (deck, line 1)  >>>"},
        {"&GEN DX='1.5' &END", "<<<  Group GEN, member DX: bad real value '1.5' (deck, line 1)  >>>"},
        {"&GEN POINT=abc &END", "<<<  Group GEN: unknown member ABC (deck, line 1)  >>>"},
        {"&GEN POINT=1 &END",
         "<<<  Group GEN, member POINT: a text in apostrophes expected, found 1 (deck, line 1)  >>>"},
        {"&GEN POINT='abc &END", "<<<  Group GEN, member POINT: text without its closing ' (deck, line 1)  >>>"},
        {"&GEN ILN 4 &END", "<<<  Group GEN, member ILN: '=' expected (deck, line 1)  >>>"},
        {"&GEN ILN=4\n JLN=5\n", "<<<  Group GEN, member JLN: end of input before &END (deck, line 2)  >>>"},
        {"&GEN ILN=4 &", "<<<  Group GEN: '&END' expected (deck, line 1)  >>>"},
        {"&GEN ILN=4 &\n", "<<<  Group GEN: '&END' expected (deck, line 1)  >>>"},
        {"&GEN 4 &END", "<<<  Group GEN: a member name expected at '4 &END' (deck, line 1)  >>>"},
        {"title\n&OTHER\n", "<<<  Group GEN not found: end of input (deck, line 2)  >>>"},
        {"", "<<<  Group GEN not found: end of input (deck, line 0)  >>>"},
        // Reals must be finite in their member's type and within the member's range.
        {"&GEN DX=1e39 &END", "<<<  Group GEN, member DX: 1e39 is too large for a real value (deck, line 1)  >>>"},
        {"&GEN DX=" + std::string(1 << 20, '9') + " &END", "<<<  Group GEN, member DX: " + std::string(32, '9') +
                                                               "... is too large for a real value (deck, line 1)  >>>"},
        {"&GEN DZ=1.,\n 1d400 &END",
         "<<<  Group GEN, member DZ: 1d400 is too large for a real value (deck, line 2)  >>>"},
        {"&GEN XPNT=1., 2.,\n 2*100.5 &END",
         "<<<  Group GEN, member XPNT: 100.5 lies outside -100 .. 100 (deck, line 2)  >>>"},
        {"&GEN XPNT(2)=-101 &END", "<<<  Group GEN, member XPNT: -101 lies outside -100 .. 100 (deck, line 1)  >>>"},
    };
    // Each deck must end in FatalError: a read that returns records a failure.
    for (const auto& c : cases) {
        Description d;
        try {
            read_group(d, c.deck);
            ADD_FAILURE() << c.deck << " was read";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.message(), c.message) << c.deck;
        }
    }
}

}  // namespace
