// The answer files and per-period names: exact lines of the engine's and the diagram step's
// answers, the period tags, the period list, and answer files that must be new.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/answer_files.hpp"
#include "batch/period_list.hpp"
#include "batch/scratch_files.hpp"
#include "batch_fixture.hpp"
#include "common/errors.hpp"

namespace sheet::batch::testing {
namespace {

struct TagCase {
    int i;
    const char* print_x;
    const char* print_y;
    const char* work_x;
    const char* work_y;
    const char* diagram;
    const char* report;
};

// Each case gives a period number and the six names PeriodFiles must derive from it. The numbers
// 1, 9, 10, 99 and 100 cover one, two and three digits, so the tag is never padded: period 9 gives
// "pr_9x.prn", not "pr_ 9x.prn". The diagram name stays lower-case with no extension, while its
// report is upper-cased and ends in ".PRN".
TEST(PeriodFiles, TagsAreThePeriodNumberWithoutBlanks) {
    const std::vector<TagCase> cases{
        {1, "pr_1x.prn", "pr_1y.prn", "wr_1x.wkf", "wr_1y.wkf", "diag1", "DIAG1.PRN"},
        {9, "pr_9x.prn", "pr_9y.prn", "wr_9x.wkf", "wr_9y.wkf", "diag9", "DIAG9.PRN"},
        {10, "pr_10x.prn", "pr_10y.prn", "wr_10x.wkf", "wr_10y.wkf", "diag10", "DIAG10.PRN"},
        {99, "pr_99x.prn", "pr_99y.prn", "wr_99x.wkf", "wr_99y.wkf", "diag99", "DIAG99.PRN"},
        {100, "pr_100x.prn", "pr_100y.prn", "wr_100x.wkf", "wr_100y.wkf", "diag100", "DIAG100.PRN"},
    };
    // Every one of the six names is compared for every case, so one wrong name does not hide the
    // others.
    for (const TagCase& c : cases) {
        const PeriodFiles f(c.i);
        EXPECT_EQ(f.print_x, c.print_x);
        EXPECT_EQ(f.print_y, c.print_y);
        EXPECT_EQ(f.work_x, c.work_x);
        EXPECT_EQ(f.work_y, c.work_y);
        EXPECT_EQ(f.diagram, c.diagram);
        EXPECT_EQ(f.diagram_report, c.report);
    }
}

// Builds an EngineRun for an NX by NY mesh at period T, with the deck name "deck.dat" in a
// short-width NameField, which is written padded to 32 characters.
EngineRun run_of(int NX, int NY, float T) {
    EngineRun run{NX, NY, NameField(NameField::kShortWidth, "deck.dat"), T};
    return run;
}

// The ten answer lines, in order, are: mesh sizes, print file, deck, work file, kernel file,
// "intllocl", the 0 or -1 line, "0.0010 1000", the period and the polarization. The X run answers
// 0 and the Y run -1; the fixture's engine creates the kernel file on 0 and requires it otherwise.
// The period is written in E format, so 0.001 becomes " 1.00000E-03" and 12345.6 becomes "
// 1.23456E+04".
TEST(AnswerFiles, EngineRunsOfBothPolarizations) {
    const std::string deck = "deck.dat                        \n";  // the 32-character field
    EXPECT_EQ(engine_answers(run_of(16, 32, 0.001F), PeriodFiles(7), Polarization::X),
              " 16  32\npr_7x.prn\n" + deck + "wr_7x.wkf\ngkrn.wkg\nintllocl\n0\n0.0010 1000\n 1.00000E-03\nX\n");
    // 128 and 512 still fit three columns, so the first line is "128 512".
    EXPECT_EQ(engine_answers(run_of(128, 512, 12345.6F), PeriodFiles(42), Polarization::Y),
              "128 512\npr_42y.prn\n" + deck + "wr_42y.wkf\ngkrn.wkg\nintllocl\n-1\n0.0010 1000\n 1.23456E+04\nY\n");
}

TEST(AnswerFiles, MeshSizesTooWideForThreeColumnsStayReadable) {
    // (I3,1X,I3) would write "***" for 1024, which the engine could not read back.
    const std::string answers = engine_answers(run_of(1024, 64, 1.0F), PeriodFiles(1), Polarization::X);
    // Only the first line, up to the first newline, is compared.
    EXPECT_EQ(answers.substr(0, answers.find('\n')), "1024 64");
}

// The diagram answers are the diagram name, then the period's X and Y work files in that order, a
// fixed line, and the point file name padded to 32 characters.
TEST(AnswerFiles, DiagramStep) {
    const NameField points(NameField::kShortWidth, "points.dat");
    EXPECT_EQ(diagram_answers(PeriodFiles(12), points),
              "diag12\nwr_12x.wkf\nwr_12y.wkf\n00112111\npoints.dat                      \n");
}

// create_answer_file refuses an existing file with a FatalError and leaves its bytes alone, while
// replace_answer_file overwrites it.
TEST(AnswerFiles, AnAnswerFileLeftOverEndsTheRun) {
    TempFolder folder;
    const std::string task = (folder / "task").string();
    // The folder is fresh, so this first create must succeed.
    create_answer_file(task, "first\n");
    try {
        create_answer_file(task, "second\n");
        // Getting here means the second create did not throw.
        FAIL() << "a left-over answer file was overwritten";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.message(), " <<<  File= " + task + "  IOstat=   17 >>>\n<<<  ANSWER_FILE open error  >>>");
    }
    // The refused create left the first content untouched.
    EXPECT_EQ(read_file(task), "first\n");
    replace_answer_file(task, "third\n");  // "diag" is replaced
    EXPECT_EQ(read_file(task), "third\n");
}

// The count comes first, then the periods, spread over any number of lines and separated by blanks
// or commas, with exponents allowed. A repeat "99*2." gives 99 values; with "1." that makes 100.
TEST(PeriodList, CountThenPeriodsOverSeveralLines) {
    std::istringstream list("3\n10. 1e2,\n 1000\n");
    EXPECT_EQ(read_period_list(list), (std::vector<float>{10.0F, 100.0F, 1000.0F}));
    std::istringstream hundred("100\n1. 99*2.\n");
    EXPECT_EQ(read_period_list(hundred).size(), 100U);
}

// A count above 100 is refused, as is a count of 0, as is a list that ends before the count is
// reached.
TEST(PeriodList, BadListsEndTheRun) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"101\n", "  Number of periods should be not more than 100"},
        {"0\n", "  Number of periods should be at least 1"},
        {"3\n10. 100.\n", "<<<  Unexpected end of the period list after line 2  >>>"},
    };
    // When a case does not throw, ADD_FAILURE records it and the loop goes on to the next case.
    for (const auto& [text, message] : cases) {
        std::istringstream list(text);
        try {
            read_period_list(list);
            ADD_FAILURE() << text;
        } catch (const FatalError& error) {
            EXPECT_EQ(error.message(), message) << text;
        }
    }
}

}  // namespace
}  // namespace sheet::batch::testing
