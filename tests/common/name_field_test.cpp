// File-name services: positions, parent-directory prefix, default extension, case folding and the
// screen rule of print-file names.
#include <gtest/gtest.h>

#include "common/name_field.hpp"

namespace sheet {
namespace {

TEST(NameField, CutsAndPadsTheAnswerToItsWidth) {
    NameField field(8, "abcdefghij");
    EXPECT_EQ(field.field(), "abcdefgh");
    field.assign(" ab ");
    EXPECT_EQ(field.field(), " ab     ");
    EXPECT_EQ(field.name(), "ab");
    EXPECT_FALSE(field.isBlank());
    field.assign("");
    EXPECT_TRUE(field.isBlank());
    EXPECT_EQ(field.name(), "");
}

TEST(NameField, Positions) {
    struct Case {
        std::string_view text;
        int first, last, skipUp;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"    ", 0, 0, 0},
        {"a", 1, 1, 1},
        {"  ab  ", 3, 4, 3},
        {"..\\..\\run\\m", 1, 11, 7},
        {"  ..\\x.y ", 3, 8, 6},
        {"a..\\b", 1, 5, 1},       // only the leading prefix is skipped
        {"../../deck", 1, 10, 7},  // this platform's separator counts as well
        {"..\\", 1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IFIRST(c.text), c.first);
        EXPECT_EQ(ILAST(c.text), c.last);
        EXPECT_EQ(SKIP_UP(c.text), c.skipUp);
    }
}

TEST(NameField, AddExtension) {
    struct Case {
        std::string_view answer, extension;
        DotSearch search;
        std::string_view expected;
    };
    const auto after = DotSearch::AfterParentDirs;
    const auto first = DotSearch::FromFirst;
    const Case cases[] = {
        {"model", ".wkf", after, "model.wkf"},
        {"..\\..\\run\\model", ".wkf", after, "..\\..\\run\\model.wkf"},
        {"a.b", ".wkf", after, "a.b"},
        {"..\\x.y", ".wkf", after, "..\\x.y"},
        {"deck.txt", ".DAT", after, "deck.txt"},
        {"..\\deck", ".DAT", after, "..\\deck.DAT"},
        {"../deck", ".DAT", after, "../deck.DAT"},
        {"   a", ".wkf", after, "a.wkf"},
        {"   a.b  ", ".wkf", after, "a.b"},
        {"..\\deck", ".DAT", first, "..\\deck"},  // the diagram program's variant
        {"deck", ".DAT", first, "deck.DAT"},
        {"dir.d\\deck", ".DAT", after, "dir.d\\deck"},  // a "." anywhere counts
        {"", ".wkf", after, ""},                      // nothing to extend
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        NameField field(32, c.answer);
        ADD_EXT(field, c.extension, c.search);
        EXPECT_EQ(field.name(), c.expected);
        EXPECT_EQ(field.width(), 32u);
        EXPECT_EQ(IFIRST(field), c.expected.empty() ? 0 : 1);
    }
}

TEST(NameField, AddExtensionCutsAtTheFieldWidth) {
    NameField field(8, "  abcdef");
    ADD_EXT(field, ".wkf");
    EXPECT_EQ(field.field(), "abcdef.w");
}

TEST(NameField, CaseFoldingTouchesLettersOnly) {
    NameField field(12, "Run1-x.prn");
    UPCASE(field);
    EXPECT_EQ(field.field(), "RUN1-X.PRN  ");
    LOWCASE(field);
    EXPECT_EQ(field.field(), "run1-x.prn  ");
    EXPECT_EQ(UPCASE(std::string_view("a\xe4z")), "A\xe4Z");
}

TEST(NameField, TerminalNames) {
    struct Case {
        std::string_view answer;
        bool terminal;
    };
    const Case cases[] = {
        {"", true},         {"t", true},          {"TERM", true},       {"terminal", true},
        {"TeRmInAl", true}, {"terminals", false}, {"xerminal", false},  {" t", false},
        {"term  ", true},   {"tx", false},        {"TERMINAL.PRN", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(IS_TERMINAL(NameField(32, c.answer)), c.terminal);
    }
}

}  // namespace
}  // namespace sheet
