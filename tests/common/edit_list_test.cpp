// The edit-list engine beyond the gfortran tables: its errors, the read side's record handling
// and the reuse of a parsed list.
#include <gtest/gtest.h>

#include "common/edit_list.hpp"

namespace {

using namespace sheet::fmt;

TEST(EditList, ReportsAnUnparsableListWithItsPosition) {
    struct Case {
        const char* list;
        int position;  // 1-based column of the fault, marked with a caret under the list
    } cases[] = {
        {"(I5,Q3)", 5}, {"(I5", 4}, {"(F6)", 4}, {"('abc)", 7}, {"(I5 I3)", 5}, {"(0I3)", 3}, {"(I5))", 5},
    };
    for (const auto& c : cases) {
        try {
            EditList list(c.list);
            ADD_FAILURE() << c.list << " parsed";
        } catch (const std::invalid_argument& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("at position " + std::to_string(c.position) + "\n  " + c.list + "\n"),
                      std::string::npos)
                << message;
            EXPECT_EQ(message.substr(message.rfind('\n') + 1), std::string(2 + c.position - 1, ' ') + "^");
        }
    }
}

TEST(EditList, RejectsItemsThatDoNotSuitTheirDescriptors) {
    EXPECT_THROW(write("(I5)", {1.5f}), std::invalid_argument);
    EXPECT_THROW(write("(E12.5)", {"text"}), std::invalid_argument);
    EXPECT_THROW(write("(A)", {3}), std::invalid_argument);
    EXPECT_THROW(write("(F6.1)", {7}), std::invalid_argument);
    // Items left over and nothing to edit them with: Fortran's "insufficient data descriptors".
    EXPECT_THROW(write("('text')", {1}), std::invalid_argument);
}

TEST(EditList, AppendsToALongRecordAndIsReusable) {
    static const EditList list("(64I4)");
    std::vector<int> values(64);
    for (int i = 0; i < 64; ++i) values[static_cast<std::size_t>(i)] = i * 200;
    Items items;
    append(items, values);
    std::string out = "head:";
    list.write_to(out, items);
    list.write_to(out, items);
    ASSERT_EQ(out.size(), 5u + 2 * (64 * 4 + 1));
    EXPECT_EQ(out.substr(5, 8), "   0 200");
    EXPECT_EQ(out.substr(5 + 63 * 4, 5), "****\n");  // 12600 does not fit I4
    EditList copy = list;
    EXPECT_EQ(copy.write(items), list.write(items));
}

TEST(EditList, FieldMakesFixedWidthTexts) {
    EXPECT_EQ(field("P1", 5), "P1   ");
    EXPECT_EQ(field("longer", 3), "lon");
    EXPECT_EQ(write("(A5,A)", {field("P1", 5), "|"}), "P1   |\n");
}

// A number too wide for its Iw field widens the field instead of filling it with asterisks; a
// number that fits is written as Iw writes it.
TEST(EditList, IntegerEditWidensOnlyForANumberTooWide) {
    const struct {
        std::int64_t value;
        int w;
        const char* edit;
        const char* text;
    } cases[] = {
        {65536, 5, "I5", "65536"},        {99999, 5, "I5", "99999"},      {100000, 5, "I6", "100000"},
        {4194304, 5, "I7", "4194304"},    {-9999, 5, "I5", "-9999"},      {-10000, 5, "I6", "-10000"},
        {7, 3, "I3", "  7"},              {1024, 3, "I4", "1024"},        {0, 0, "I1", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(integer_edit(c.value, c.w), c.edit) << c.value;
        EXPECT_EQ(write("(" + integer_edit(c.value, c.w) + ")", {static_cast<long long>(c.value)}),
                  std::string(c.text) + "\n");
    }
}

TEST(EditListRead, TakesFieldsFromTheirColumnsOverSeveralLines) {
    auto v = read("(A3,2X,I3,/,F6.1,'ab',A)", "xyz  -12 tail\n  45  abrest of line");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].text, "xyz");
    EXPECT_EQ(v[1].integer, -12);
    EXPECT_FLOAT_EQ(v[2].real4, 4.5f);
    EXPECT_EQ(v[3].text, "rest of line");  // plain A takes the rest of the line
}

TEST(EditListRead, PadsAShortRecordWithBlanks) {
    auto v = read("(A4,I4,E12.5,A2)", "ab");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].text, "ab  ");
    EXPECT_EQ(v[1].integer, 0);
    EXPECT_EQ(v[2].real, 0.0);
    EXPECT_EQ(v[3].text, "  ");
    EXPECT_EQ(read("(/,I3)", "1")[0].integer, 0);  // a missing line reads as blanks
}

TEST(EditListRead, RoundsSinglePrecisionFromTheText) {
    // 1.00000006 lies just above the midpoint between 1 and the next float; rounding the double
    // 1.00000006 to float would give the same, so take a case where double rounding differs:
    // 1 + 2^-24 + 2^-60 rounds up to 1 + 2^-23 directly, but via double (which drops 2^-60)
    // it becomes the tie 1 + 2^-24, which rounds to even, 1.
    auto v = read("(F30.0)", "1.000000059604644776130355e0");
    EXPECT_EQ(v[0].real4, 1.0f + 0x1p-23f);
    EXPECT_EQ(static_cast<float>(v[0].real), 1.0f);
}

TEST(EditListRead, RejectsNumbersThatAreNot) {
    for (const char* record : {"1.2.3 ", "abc   ", "1e    ", "--1   "})
        EXPECT_THROW(read("(F6.1)", record), FormatReadError) << record;
    EXPECT_THROW(read("(I4)", "1.0 "), FormatReadError);
    EXPECT_THROW(read("(Z4)", "00G1"), FormatReadError);
}

}  // namespace
