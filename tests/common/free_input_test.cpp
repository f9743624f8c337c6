// Free-form reads and the console. The expected values follow gfortran's list-directed READ
// for the same lines (checked with gfortran when these cases were written).
#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"
#include "common/errors.hpp"

namespace {

using sheet::Console;
using sheet::FatalError;
using sheet::TextInput;

TEST(FreeInput, ReadsIntegersAsGfortranDoes) {
    struct Case {
        const char* text;
        int a, b, c;       // expected; -7 is the value before the read
        const char* next;  // the line the following read starts on
    } cases[] = {
        {"1 2 3 4\nnext", 1, 2, 3, "next"},   // the rest of the line is discarded
        {"1,,3\nnext", 1, -7, 3, "next"},     // an empty place between commas
        {"2*5\n\n3\nnext", 5, 5, 3, "next"},  // repeat, an empty line, the next line
        {"1 /\nnext", 1, -7, -7, "next"},     // a slash ends the read
        {"2*\n9\nnext", -7, -7, 9, "next"},   // r* leaves r values out
        {"4*1 rest\nnext", 1, 1, 1, "next"},  // a repeat beyond the read
        {"1\t2\t3\nnext", 1, 2, 3, "next"},   // tabs separate
        {",5,6\nnext", -7, 5, 6, "next"},     // a leading comma leaves the first out
        {"1,\n2,3\nnext", 1, 2, 3, "next"},   // a comma before a line end adds nothing
        {"  -4 +5, 0006\nnext", -4, 5, 6, "next"},
    };
    for (const auto& c : cases) {
        std::istringstream text(c.text);
        TextInput in(text);
        int a = -7, b = -7, cc = -7;
        sheet::read_free(in, a, b, cc);
        EXPECT_EQ(a, c.a) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
        EXPECT_EQ(cc, c.c) << c.text;
        EXPECT_EQ(in.next_line().value_or("<end>"), c.next) << c.text;
    }
}

TEST(FreeInput, ReadsMixedRealsAndIntegers) {
    struct Case {
        const char* text;
        float x;
        int n;
    } cases[] = {
        {"1e-3,1000 extra", 1e-3f, 1000}, {".5 7", 0.5f, 7},          {"3 4", 3.0f, 4}, {"1.5d0\n3", 1.5f, 3},
        {" 1.5+2, 3", 150.0f, 3},         {"-2.5E-1 -1", -0.25f, -1},
    };
    for (const auto& c : cases) {
        std::istringstream text(c.text);
        TextInput in(text);
        float x = 0;
        int n = 0;
        sheet::read_free(in, x, n);
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(n, c.n) << c.text;
    }
}

TEST(FreeInput, ReadsAnArrayOverSeveralLines) {
    std::istringstream text("1. 2.\n3*0.5\n\n 6 7\nlast");
    TextInput in(text, "model deck");
    std::vector<float> v(6);
    sheet::read_free(in, std::span<float>(v));
    EXPECT_EQ(v, (std::vector<float>{1, 2, 0.5f, 0.5f, 0.5f, 6}));
    EXPECT_EQ(in.next_line(), "last");
}

TEST(FreeInput, StopsWithAClearMessageOnBadValuesAndTheEndOfInput) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"1.5 2 3", "<<<  Bad input value '1.5': an integer expected (model deck, line 1)  >>>"},
        {"1 2\nx", "<<<  Bad input value 'x': an integer expected (model deck, line 2)  >>>"},
        {"1 x\n2\n",
         "<<<  Bad input value 'x': an integer expected (model deck, line 1)  >>>"},  // not the last line read
        {"1e3 2 3", "<<<  Bad input value '1e3': an integer expected (model deck, line 1)  >>>"},
        {"1 99999999999 3", "<<<  Bad input value '99999999999': an integer expected (model deck, line 1)  >>>"},
        {"1 2", "<<<  Unexpected end of the model deck after line 1  >>>"},
    };
    for (const auto& c : cases) {
        std::istringstream text(c.text);
        TextInput in(text, "model deck");
        int a = 0, b = 0, d = 0;
        try {
            sheet::read_free(in, a, b, d);
            ADD_FAILURE() << c.text << " was read";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    std::istringstream text("'x' 3");
    TextInput in(text);
    double x = 0;
    EXPECT_THROW(sheet::read_free(in, x), FatalError);

    // A real too large for its type is no value; a long one is named by its start.
    const struct {
        std::string text;
        std::string message;
    } reals[] = {
        {"1.\n1e39", "<<<  Bad input value '1e39': a finite real number expected (deck, line 2)  >>>"},
        {"1. " + std::string(1 << 20, '7'),
         "<<<  Bad input value '" + std::string(32, '7') + "...': a finite real number expected (deck, line 1)  >>>"},
    };
    for (const auto& c : reals) {
        std::istringstream deck(c.text);
        TextInput named(deck, "deck");
        float a = 0, b = 0;
        try {
            sheet::read_free(named, a, b);
            ADD_FAILURE() << c.message << " was read";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// A byte-order mark an editor puts at the start of an answer file is no part of the first
// answer; anywhere else it is.
TEST(Console, AByteOrderMarkAtTheStartOfTheAnswersIsPassedOver) {
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        std::string answers;
        std::vector<std::string> lines;
    } cases[] = {
        {mark + "32 32\nblock32\n", {"32 32", "block32"}},
        {mark + "\r\nx\n", {"", "x"}},
        {"32 32\n" + mark + "block32\n", {"32 32", mark + "block32"}},
        {mark + mark + "x\n", {mark + "x"}},
    };
    for (const auto& c : cases) {
        std::istringstream keyboard(c.answers);
        std::ostringstream screen;
        Console console(keyboard, screen);
        for (const std::string& line : c.lines) EXPECT_EQ(console.read_line(), line);
    }
    std::istringstream keyboard(mark + "32 32\n");
    std::ostringstream screen;
    Console console(keyboard, screen);
    EXPECT_EQ(console.read_integers(2), (std::vector<long long>{32, 32}));
}

TEST(Console, WritesPromptsAndReadsAnswers) {
    std::istringstream keyboard("model.dat  \r\n 16, 32\n0.001 1000\n 5 /\n");
    std::ostringstream screen;
    Console console(keyboard, screen);
    console.write("(/,A,$)", {" <<  Enter   DATAFN    [.dat] : "});
    EXPECT_EQ(console.read_line(), "model.dat  ");
    EXPECT_EQ(console.read_integers(2), (std::vector<long long>{16, 32}));
    float eps0 = 0;
    int it_max = 0;
    console.read(eps0, it_max);
    EXPECT_EQ(eps0, 0.001f);
    EXPECT_EQ(it_max, 1000);
    EXPECT_EQ(console.read_reals(2), (std::vector<double>{5, 0}));
    EXPECT_EQ(screen.str(), "\n <<  Enter   DATAFN    [.dat] : ");
    try {
        console.read_line();
        ADD_FAILURE() << "read past the end";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.message(), "<<<  Unexpected end of input  >>>");
    }
}

}  // namespace
