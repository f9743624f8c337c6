// Every error of the field output program ends the run with its message and a non-zero exit
// status; so do work files that are missing, truncated, foreign or damaged. The other ends of a
// run: no output chosen, a work file of polarization R, a report on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/edit_list.hpp"
#include "common/record_store.hpp"
#include "common/work_file.hpp"
#include "run_support.hpp"
#include "work_file_fixture.hpp"

namespace sheet::testing {
namespace {

const std::string kDialogue = " <<< QX_FIELD_Program  Error :  ";
const std::string kRoutine = " <<< QXFIELD Routine  Error  :  ";

enum class WorkFile { Complete, ForeignTag, LargeGrid, NotComplete, Missing, Truncated, Garbage, Empty, BadGrid };

void prepare(WorkFile kind) {
    FixtureOptions o;
    switch (kind) {
        case WorkFile::Complete:
            break;
        case WorkFile::ForeignTag:
            o.creator_tag = " QY-PROG        ";
            break;
        case WorkFile::NotComplete:
            o.complete = false;
            break;
        case WorkFile::Missing:
            return;
        case WorkFile::Garbage: {
            std::string bytes(50000, '\0');
            for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 7919) % 251);
            std::ofstream("fixture.wkf", std::ios::binary) << bytes;
            return;
        }
        case WorkFile::Empty:
            std::ofstream("fixture.wkf");
            return;
        case WorkFile::LargeGrid:
        case WorkFile::BadGrid: {
            // The header alone: such a grid has no planes worth writing.
            WorkHeader h = fixture_header(o);
            h.title = "header only";
            h.NX = kind == WorkFile::LargeGrid ? 4096 : -4;  // 4096 x 2048: beyond NXY_MAX
            h.NY = kind == WorkFile::LargeGrid ? 2048 : 256;
            h.NXY = h.NX * h.NY;
            h.NS_DPL = 0;
            RecordStore store;
            ASSERT_EQ(store.open('n', "fixture.wkf"), 0);
            ASSERT_EQ(write_status_text(store, 3), 0);
            ASSERT_EQ(write_header_record(store, h), 0);
            return;
        }
        case WorkFile::Truncated: {
            // The file ends in the middle of the S(x,y) block: the header, the status word and the
            // source planes are there.
            write_fixture_work_file("fixture.wkf", o);
            const WorkFilePlan plan = record_plan(16 * 32).work;
            std::filesystem::resize_file("fixture.wkf", (plan.conductance - 1) * 4096 + 100);
            return;
        }
    }
    write_fixture_work_file("fixture.wkf", o);
}

struct ErrorCase {
    const char* name;
    WorkFile work_file;
    const char* answers;
    std::string last_line;  // the message line that ends the screen
    bool as_program = false;
};

const ErrorCase kErrors[] = {
    {"UnknownProgram", WorkFile::ForeignTag, "fixture\n", kDialogue + "Unknown Modelin Program         "},
    {"GridTooLarge", WorkFile::LargeGrid, "fixture\n", kDialogue + "Modeling Num.Grid is too large  "},
    {"UnknownOutputOption", WorkFile::Complete, "fixture\n3\n", kDialogue + "Unknown Output Option           ", true},
    {"UnknownScaling", WorkFile::Complete, "fixture\n1\nrep\n0 0 -3 0 0\n",
     kDialogue + "Unknown Dynamic Scaling Option  "},
    {"StepNotExecuted", WorkFile::NotComplete, "fixture\n2\nout\n", kRoutine + "QXPROG OutPut Step not executed "},
    {"ColumnBelowOne", WorkFile::Complete, "fixture\n2\nout\n0 5\n1 5\n",
     kRoutine + "Wrong  Definition of  X(I)      "},
    {"ColumnsReversed", WorkFile::Complete, "fixture\n2\nout\n6 5\n1 5\n",
     kRoutine + "Wrong  Definition of  X(I)      "},
    {"ColumnBeyondNX", WorkFile::Complete, "fixture\n1\nrep\n0 0 0 0 0\n3 17\n1 5\n",
     kRoutine + "Wrong  Definition of  X(I)      "},
    {"RowBelowOne", WorkFile::Complete, "fixture\n2\nout\n1 5\n0 5\n", kRoutine + "Wrong  Definition of  Y(J)      "},
    {"RowBeyondNY", WorkFile::Complete, "fixture\n2\nout\n1 5\n30 33\n", kRoutine + "Wrong  Definition of  Y(J)      "},
    {"OneCell", WorkFile::Complete, "fixture\n1\nrep\n0 0 0 0 0\n5 5\n7 7\n",
     kRoutine + "Wrong  Definition of  X(I),Y(J) "},
    // Beyond the failure table: the work file itself, the print file, the keyboard.
    {"MissingWorkFile", WorkFile::Missing, "nofile\n", kDialogue + "WorkFile can not be opened      ", true},
    {"TruncatedWorkFile", WorkFile::Truncated, "fixture\n2\nout\n1 16\n1 32\n",
     kRoutine + "WorkFile is too short or damaged"},
    {"ForeignBytes", WorkFile::Garbage, "fixture\n", kDialogue + "Unknown Modelin Program         "},
    {"EmptyWorkFile", WorkFile::Empty, "fixture\n", kDialogue + "Unknown Modelin Program         "},
    {"NegativeGrid", WorkFile::BadGrid, "fixture\n", kDialogue + "WorkFile Header is damaged      "},
    {"PrintFileCannotOpen", WorkFile::Complete, "fixture\n1\nsub/rep\n", "<<<  PRNT_FILE open error  >>>"},
    {"AnswersEndEarly", WorkFile::Complete, "fixture\n1\n", "<<<  Unexpected end of input  >>>"},
    {"AnswerNotANumber", WorkFile::Complete, "fixture\nmaps\n", ""},
};

class Errors : public FieldmapTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(Errors, EndWithMessageAndFailureStatus) {
    const ErrorCase& c = GetParam();
    prepare(c.work_file);
    const RunResult run = c.as_program ? run_program(c.answers) : run_in_process(c.answers);
    EXPECT_NE(run.status, 0);
    const std::vector<std::string> lines = split_lines(run.screen);
    ASSERT_FALSE(lines.empty());
    if (!c.last_line.empty()) {
        EXPECT_EQ(lines.back(), c.last_line) << run.screen;
    }
    EXPECT_TRUE(run.screen.ends_with("\n")) << "the message ends its line";
}

INSTANTIATE_TEST_SUITE_P(Fieldmap, Errors, ::testing::ValuesIn(kErrors),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

using RunEnds = FieldmapTest;

TEST_F(RunEnds, MissingWorkFileNamesTheFile) {
    const RunResult run = run_in_process("  nofile\n");
    const std::vector<std::string> lines = split_lines(run.screen);
    ASSERT_GE(lines.size(), 4u);
    // The file report (3A,I5,A) with the name field of 32 characters, then the message.
    EXPECT_EQ(lines[lines.size() - 4], " <<<  File= nofile.wkf                        IOstat=    2 >>>");
}

TEST_F(RunEnds, OutputOptionZeroEndsAfterThePrompt) {
    prepare(WorkFile::Complete);
    const RunResult run = run_program("fixture\n0\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.screen.ends_with(" <<  Specify Output Option    :  ")) << run.screen;
}

TEST_F(RunEnds, PolarizationRSkipsTheDynamicRangeDialogue) {
    FixtureOptions o;
    o.polarization = 'R';
    write_fixture_work_file("fixture.wkf", o);
    const RunResult run = run_in_process("fixture\n1\nrep\n1 16\n1 32\n");
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.screen.find("Dynamic Range"), std::string::npos);
    const std::string report = contents("REP.PRN");
    EXPECT_EQ(report.find("Dynamic Range"), std::string::npos);
    EXPECT_NE(report.find("Polarization Angle ="), std::string::npos);  // R is no X or Y
    EXPECT_NE(run.screen.find("        R - polarization       T="), std::string::npos);
}

// A report or data file that cannot be written whole (here: on a full device) is a failure,
// not a success.
TEST_F(RunEnds, FullDeviceIsAnError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    prepare(WorkFile::Complete);
    std::filesystem::create_symlink("/dev/full", "full.dat");
    std::filesystem::create_symlink("/dev/full", "FULL.PRN");
    for (const char* answers :
         {"fixture\n2\nfull.dat\n1 16\n1 32\n0 0\n", "fixture\n1\nfull\n0 0 0 0 0\n1 16\n1 32\n"}) {
        const RunResult run = run_in_process(answers);
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.screen.ends_with(kRoutine + "Output File can not be written  \n")) << run.screen;
    }
}

// Column index line of a map: five blanks, then the indices as I3.
std::string index_line(int first, int last, int step) {
    std::string line = "     ";
    for (int i = first; i <= last; i += step) line += fmt::write("(I3)", {i}).substr(0, 3);
    return line;
}

TEST_F(RunEnds, MapsOnTheScreenAreNarrowerThanInAFile) {
    FixtureOptions o;
    o.NX = 64;
    o.NY = 8;
    o.polarization = 'X';
    o.with_dipoles = false;
    write_fixture_work_file("fixture.wkf", o);
    const RunResult screen = run_in_process("fixture\n1\nterminal\n0 0 0 0 0\n1 64\n1 8\n");
    ASSERT_EQ(screen.status, 0) << screen.screen;
    const RunResult file = run_in_process("fixture\n1\nwide\n0 0 0 0 0\n1 64\n1 8\n");
    ASSERT_EQ(file.status, 0) << file.screen;
    const std::vector<std::string> screen_lines = split_lines(screen.screen);
    const std::vector<std::string> file_lines = split_lines(contents("WIDE.PRN"));
    auto count = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    // Thirteen maps each: 25 columns 8, 10, ..., 56 on the screen; 40 columns 13..52 in a file.
    EXPECT_EQ(count(screen_lines, index_line(8, 56, 2)), 13);
    EXPECT_EQ(count(file_lines, index_line(13, 52, 1)), 13);
    // The summary reaches the screen twice: once as the run's summary, once as the report.
    EXPECT_EQ(count(screen_lines, "        X - polarization       T=    100.00000 s"), 2);
}

}  // namespace
}  // namespace sheet::testing
