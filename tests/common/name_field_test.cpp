// File-name services: positions, parent-directory prefix, default extension, case folding and the
// screen rule of print-file names.
#include <gtest/gtest.h>

#include "common/errors.hpp"
#include "common/name_field.hpp"

namespace sheet {
namespace {

// A field keeps exactly its width: the 10-character answer is cut to 8 and " ab " is padded with
// blanks to 8, while name() drops the blanks around the text and a field of blanks alone is blank.
TEST(NameField, CutsAndPadsTheAnswerToItsWidth) {
    NameField field(8, "abcdefghij");
    EXPECT_EQ(field.field(), "abcdefgh");
    field.assign(" ab ");
    EXPECT_EQ(field.field(), " ab     ");
    EXPECT_EQ(field.name(), "ab");
    EXPECT_FALSE(field.is_blank());
    field.assign("");
    EXPECT_TRUE(field.is_blank());
    EXPECT_EQ(field.name(), "");
}

// IFIRST and ILAST give the 1-based positions of the first and last non-blank characters, 0 for an
// empty or blank text; SKIP_UP gives the position after leading blanks and the leading "..\" or
// "../" prefixes, e.g. 7 for "..\..\run\m", and 4, one past the end, for "..\".
TEST(NameField, Positions) {
    struct Case {
        std::string_view text;
        int first, last, skip_up;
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
        EXPECT_EQ(SKIP_UP(c.text), c.skip_up);
    }
}

// The extension is added only where no dot is found: AfterParentDirs searches after the leading
// parent prefix, so "..\deck" gets ".DAT", while FromFirst searches from the start and counts the
// dots of "..\" itself; a dot in a folder name counts too, and blanks around the answer are
// dropped, so IFIRST is 1 afterwards.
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
        {"", ".wkf", after, ""},                        // nothing to extend
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        NameField field(32, c.answer);
        ADD_EXT(field, c.extension, c.search);
        EXPECT_EQ(field.name(), c.expected);
        // Adding an extension never changes the field's width.
        EXPECT_EQ(field.width(), 32u);
        EXPECT_EQ(IFIRST(field), c.expected.empty() ? 0 : 1);
    }
}

// The blanks go first and "abcdef.wkf" (10 characters) is then cut to the width of 8.
TEST(NameField, AddExtensionCutsAtTheFieldWidth) {
    NameField field(8, "  abcdef");
    ADD_EXT(field, ".wkf");
    EXPECT_EQ(field.field(), "abcdef.w");
}

// Only ASCII letters change case: the digit, '-', '.', the trailing blanks and the byte 0xE4 pass
// unchanged.
TEST(NameField, CaseFoldingTouchesLettersOnly) {
    NameField field(12, "Run1-x.prn");
    UPCASE(field);
    EXPECT_EQ(field.field(), "RUN1-X.PRN  ");
    LOWCASE(field);
    EXPECT_EQ(field.field(), "run1-x.prn  ");
    EXPECT_EQ(UPCASE(std::string_view("a\xe4z")), "A\xe4Z");
}

// The empty answer, "t", "term" and "terminal" in any case, also with trailing blanks, count as
// the terminal; a leading blank, an extra letter or an extension does not.
TEST(NameField, TerminalNames) {
    struct Case {
        std::string_view answer;
        bool terminal;
    };
    const Case cases[] = {
        {"", true},         {"t", true},          {"TERM", true},          {"terminal", true},
        {"TeRmInAl", true}, {"terminals", false}, {"xerminal", false},     {" t", false},
        {"term  ", true},   {"tx", false},        {"TERMINAL.PRN", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(IS_TERMINAL(NameField(32, c.answer)), c.terminal);
    }
}

// A typed name reaches its file whole or is refused: the message names it, extension included.
TEST(NameField, NamesThatWouldBeCutAreRefused) {
    // 28 characters plus ".wkf" make exactly 32; one more w makes 33 and is refused.
    const std::string long32(28, 'w');  // with ".wkf": exactly the 32 characters the store keeps
    struct Case {
        std::string answer;
        NameUse use;
        std::string refusal;  // empty: accepted, the field holds the answer
    };
    // Lengths are checked with the extension added, so 76 characters plus ".DAT" pass a width of
    // 80 and 77 do not; the shown name is cut to 32 characters plus "...", and in the last case
    // the name's end, at position 38, counts and not its 8 characters.
    const Case cases[] = {
        {"my work", store_file_name(80, ".wkf"),
         "<<<  The file name 'my work.wkf' holds a blank: it would be cut there  >>>"},
        {"  run1   ", store_file_name(80, ".wkf"), ""},  // blanks around a name are no part of it
        {long32, store_file_name(80, ".wkf"), ""},
        {long32 + "w", store_file_name(80, ".wkf"),
         "<<<  The file name '" + long32 + "w.wk...' is longer than 32 characters: it would be cut  >>>"},
        {long32 + "ww.xy", store_file_name(32, ".wkf", false, DotSearch::FromFirst),
         "<<<  The file name '" + long32 + "ww.x...' is longer than 32 characters: it would be cut  >>>"},
        {"my run.wkf", store_file_name(32, ".wkf", false, DotSearch::FromFirst), ""},  // the store keeps its blank
        {"my deck", text_file_name(80, ".DAT"), ""},  // a text file is opened under the whole name
        {std::string(76, 'd'), text_file_name(80, ".DAT"), ""},
        {std::string(77, 'd'), text_file_name(80, ".DAT"),
         "<<<  The file name '" + std::string(32, 'd') + "...' is longer than 80 characters: it would be cut  >>>"},
        {std::string(30, ' ') + "deck.dat", text_file_name(32, ".dat"),  // ends beyond the field
         "<<<  The file name 'deck.dat' is longer than 32 characters: it would be cut  >>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        try {
            const NameField field = whole_name(c.answer, c.use);
            EXPECT_EQ(c.refusal, "") << "accepted";
            EXPECT_EQ(field.width(), c.use.field);
            // The accepted field holds the answer trimmed of its blanks, without the extension,
            // which only counts in the length check; the NameField as wide as the answer gives
            // that trimmed text uncut.
            EXPECT_EQ(field.name(), NameField(c.answer.size(), c.answer).name());
        } catch (const FatalError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
}

}  // namespace
}  // namespace sheet
