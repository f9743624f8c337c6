// Every way the diagram program ends early, each with its message and a non-zero exit status:
// in process through run_respdiagram for the whole table, and through the `respdiagram` program
// for a few rows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "common/work_file.hpp"
#include "diagram/respdiagram.hpp"
#include "golden_compare.hpp"
#include "tests/common/temp_dir.hpp"
#include "work_file_fixture.hpp"

// `environ` is handed to `posix_spawn` so that the spawned program gets the test's environment.
extern char** environ;

namespace sheet::diagram::testing {
namespace {

// One run of the program: the two work files, the point deck and the keyboard answers.
struct RunSetup {
    // The X-polarization file; `y` below is the Y-polarization one, since `sample_file` gives 'X'
    // only for k == 1.
    WorkFileSpec x = sample_file(1);
    WorkFileSpec y = sample_file(2);
    // Lists point A at cell (3,2) and point B at (7,9), with NBASE=1 making A the base point; many
    // rows swap this deck for one that breaks a single rule.
    std::string deck = " &OUTPUT_POINTS NDIAG=2, PDG='A','B', IDG=3,7, JDG=2,9, NBASE=1 &END\n";
    // The default option word; OptionNotHexadecimal shows that each character must be a
    // hexadecimal digit.
    std::string option = "00111111";
    // Runs after all three files exist, so a row can delete, truncate or overwrite bytes of a file
    // that was written correctly.
    std::function<void()> after_files = [] {};  // changes to the files once written

    // Answers in prompt order: print file, X work file, Y work file, option word, point file. The
    // cases look for REPORT.PRN, wx.wkf and wy.wkf, so the program derives those names from these
    // answers.
    std::string keyboard() const { return "report\nwx\nwy\n" + option + "\npoints\n"; }

    void write_files() const {
        write_work_file("wx.wkf", x);
        write_work_file("wy.wkf", y);
        // The temporary stream is flushed and closed at the end of the statement, so the deck is
        // complete before `after_files` touches anything.
        std::ofstream("points.dat") << deck;
        after_files();
    }
};

struct Outcome {
    // Everything the run wrote to its output stream, kept even when the run threw.
    std::string screen;
    std::string message;  // of the FatalError; empty when the run ended normally
};

// Only FatalError is caught; any other exception leaves the function and fails the test.
Outcome run_in_process(const RunSetup& setup) {
    setup.write_files();
    std::istringstream keyboard(setup.keyboard());
    std::ostringstream screen;
    Outcome outcome;
    try {
        run_respdiagram(keyboard, screen);
    } catch (const FatalError& error) {
        outcome.message = error.message();
    }
    // Read after the try block, so the output up to the point of failure is kept.
    outcome.screen = screen.str();
    return outcome;
}

// Gives "" for empty text, so a run that ended normally (empty message) never matches a failure
// row.
std::string last_line(const std::string& text) {
    const auto lines = split_lines(text);
    return lines.empty() ? std::string() : lines.back();
}

// `name` is both the test's name suffix and the key DiagramProgram uses to look a row up.
struct FailureCase {
    const char* name;
    std::function<void(RunSetup&)> change;
    const char* message;  // the last line of the error message
};

// Pads to 80 characters, the width `sample_header` uses, so only the text of the title differs.
void set_title(WorkFileSpec& spec, const char* title) { spec.header.title = fmt::field(title, 80); }

// Shortens an already written file to `bytes` bytes.
void truncate_file(const char* path, std::uintmax_t bytes) { std::filesystem::resize_file(path, bytes); }

const std::vector<FailureCase>& failure_cases() {
    // A function-local static, built once and shared by both parameterized suites.
    static const std::vector<FailureCase> cases{
        {"PrintFileExists", [](RunSetup& s) { s.after_files = [] { std::ofstream("REPORT.PRN") << "old"; }; },
         "<<<  PRNT_FILE open error     "},
        {"WorkFileMissing", [](RunSetup& s) { s.after_files = [] { std::filesystem::remove("wy.wkf"); }; },
         "<<<  ERROR  : output step was not executed  >>>"},
        {"StatusOfStepTwo", [](RunSetup& s) { s.y.status = std::string("\2\0\0\0", 4); },
         "<<<  ERROR  : output step was not executed  >>>"},
        {"StatusOfSetUp", [](RunSetup& s) { s.x.status = "   0"; }, "<<<  ERROR  : output step was not executed  >>>"},
        {"EmptyFile", [](RunSetup& s) { s.after_files = [] { truncate_file("wx.wkf", 0); }; },
         "<<<  ERROR  : output step was not executed  >>>"},
        {"HeaderCutOff", [](RunSetup& s) { s.after_files = [] { truncate_file("wx.wkf", 4096 + 100); }; },
         "<<<  ERROR  : the work file is incomplete  >>>"},
        {"PlanesCutOff",
         [](RunSetup& s) { s.after_files = [] { truncate_file("wy.wkf", 4096 * std::uintmax_t{20}); }; },
         "<<<  ERROR  : the work file is incomplete  >>>"},
        {"HeaderWithoutNumbers",
         [](RunSetup& s) {
             // Opened for both input and output so the file is not truncated. Text then replaces
             // bytes at offset 4096 + 96, inside the range that HeaderCutOff treats as the header.
             s.after_files = [] {
                 std::fstream f("wx.wkf", std::ios::in | std::ios::out | std::ios::binary);
                 f.seekp(4096 + 96);
                 f << "not a period";
             };
         },
         "<<<  ERROR  : not a work file  >>>"},
        {"GridNotOfItsCellCount",
         [](RunSetup& s) {
             // Both files get the same NX, so the files still agree with each other and only NX
             // against the header's unchanged cell count fails.
             s.x.header.NX = 1024;
             s.y.header.NX = 1024;
         },
         "<<<  ERROR  : not a work file  >>>"},
        {"TitlesDiffer", [](RunSetup& s) { set_title(s.y, "Another model"); }, "<<<  Wrong  Input Files  >>>"},
        {"PeriodsDiffer", [](RunSetup& s) { s.y.header.T = 10.0F; }, "<<<  Wrong  Input Files  >>>"},
        {"CellSizesDiffer", [](RunSetup& s) { s.y.header.DY = 500.0F; }, "<<<  Wrong  Input Files  >>>"},
        {"SamePolarization", [](RunSetup& s) { s.y.header.polarization = 'x'; },
         "<<<  Wrong  Input File polarization  >>>"},
        {"OptionNotHexadecimal", [](RunSetup& s) { s.option = "00ZZ1111"; }, "<<<  Wrong  option  word  >>>"},
        {"PointFileMissing", [](RunSetup& s) { s.after_files = [] { std::filesystem::remove("points.dat"); }; },
         "<<<  DATA_FILE open error  >>>"},
        {"NegativePointCount", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=-1 &END\n"; },
         "<<<  Wrong  Number  of  points  >>>"},
        {"ColumnZero", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=1, IDG=0, JDG=1 &END\n"; },
         "<<<  Wrong  IDiag  value  >>>"},
        {"ColumnBeyondNX", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=1, IDG=33, JDG=1 &END\n"; },
         "<<<  Wrong  IDiag  value  >>>"},
        {"RowBeyondNY", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=1, IDG=32, JDG=17 &END\n"; },
         "<<<  Wrong  JDiag  value  >>>"},
        {"ListedIndexNotGiven", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=2, IDG=1,2, JDG=1 &END\n"; },
         "<<<  Wrong  JDiag  value  >>>"},
        {"ColumnCheckedFirst", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=1, IDG=40, JDG=40 &END\n"; },
         "<<<  Wrong  IDiag  value  >>>"},
        {"PointsCheckedInOrder", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=2, IDG=1,99, JDG=0,1 &END\n"; },
         "<<<  Wrong  JDiag  value  >>>"},
        {"GeneratedPointOutside",
         [](RunSetup& s) { s.deck = " &OUTPUT_POINTS ID0=30, IDL=34, IDS=2, JD0=1, JDL=1 &END\n"; },
         "<<<  Wrong  IDiag  value  >>>"},
        {"BasePointNotGiven", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=1, IDG=1, JDG=1 &END\n"; },
         "<<<  Wrong Definition of the Base Point  >>>"},
        {"BasePointBeyondList", [](RunSetup& s) { s.deck = " &OUTPUT_POINTS NDIAG=1, IDG=1, JDG=1, NBASE=2 &END\n"; },
         "<<<  Wrong Definition of the Base Point  >>>"},
        {"BasePointForBaseTipperOnly",
         [](RunSetup& s) {
             // A one-digit option word with a deck that sets no NBASE. The run still stops on the
             // base point, so this option alone demands one.
             s.option = "1";
             s.deck = " &OUTPUT_POINTS NDIAG=1, IDG=1, JDG=1 &END\n";
         },
         "<<<  Wrong Definition of the Base Point  >>>"},
        {"UnknownProgram",
         [](RunSetup& s) {
             // Set in both files so the files still agree and the run reaches the creator-tag
             // check.
             s.x.header.creator_tag = fmt::field(" QZ-PROG", 16);
             s.y.header.creator_tag = fmt::field(" QZ-PROG", 16);
         },
         "<<<  The file was cteated by an unknown Program  >>>"},
        // The creator tag is checked after the points.
        {"PointsBeforeCreatorTag",
         [](RunSetup& s) {
             // Same unknown tag as UnknownProgram plus a row beyond NY; the JDiag message wins.
             s.x.header.creator_tag = fmt::field(" QZ-PROG", 16);
             s.y.header.creator_tag = fmt::field(" QZ-PROG", 16);
             s.deck = " &OUTPUT_POINTS NDIAG=1, IDG=1, JDG=99 &END\n";
         },
         "<<<  Wrong  JDiag  value  >>>"},
        {"HeaderListsOutOfRange", [](RunSetup& s) { s.x.header.NS_DPL = 65; }, "<<<  ERROR  : not a work file  >>>"},
    };
    // Returned by reference to the static table; `ValuesIn` copies the rows it needs.
    return cases;
}

// All file names in these tests are relative, so they resolve against the current folder during
// the test.
class DiagramFailure : public sheet::testing::TempDirTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DiagramFailure, EndsWithItsMessage) {
    RunSetup setup;
    // Each row changes a fresh default setup, so no row sees another row's changes.
    GetParam().change(setup);
    const Outcome outcome = run_in_process(setup);
    // Only the last line is compared because messages can have lines before it (see
    // MissingWorkFileIsNamed); the full message is printed when the check fails.
    EXPECT_EQ(last_line(outcome.message), GetParam().message) << outcome.message;
}

// The row name becomes the test name, so names must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, DiagramFailure, ::testing::ValuesIn(failure_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

using DiagramEnd = sheet::testing::TempDirTest;

// When the titles differ, each file's header block is printed before the message: three newlines,
// the tag, the title, then the period.
TEST_F(DiagramEnd, DifferentHeadersAreShownBeforeTheMessage) {
    RunSetup setup;
    set_title(setup.y, "Another model");
    const Outcome outcome = run_in_process(setup);
    // One leading space plus the 80-character title; the period line shows the header's T = 100.
    const std::string title1 = " " + fmt::field("Sample block model for the diagram report", 80);
    const std::string title2 = " " + fmt::field("Another model", 80);
    const std::string period = "        T=  100.00000 s \n";
    const std::string expected = "\n\n\n  QX-PROG        \n\n" + title1 + "\n\n" + period +
                                 "\n\n\n  QX-PROG        \n\n" + title2 + "\n\n" + period;
    // Guards the `substr` below against a start position before the beginning of the screen text.
    ASSERT_GE(outcome.screen.size(), expected.size());
    EXPECT_EQ(outcome.screen.substr(outcome.screen.size() - expected.size()), expected);
}

// The first line names the file padded to 32 characters with IOstat 2; the second is the usual
// step message.
TEST_F(DiagramEnd, MissingWorkFileIsNamed) {
    RunSetup setup;
    setup.after_files = [] { std::filesystem::remove("wy.wkf"); };
    const Outcome outcome = run_in_process(setup);
    // The prompt of the file left the cursor on its line: the report starts on the next one.
    EXPECT_EQ(outcome.message, "\n <<<  File= " + fmt::field("wy.wkf", 32) +
                                   "  IOstat=    2 >>>\n<<<  ERROR  : output step was not executed  >>>");
}

// Both files carry 'E' and the run ends without error, while SamePolarization shows that 'X' with
// 'x' is rejected.
TEST_F(DiagramEnd, DipoleRunsOfOneLetterPass) {
    RunSetup setup;
    setup.x.header.polarization = 'E';
    setup.y.header.polarization = 'E';
    EXPECT_EQ(run_in_process(setup).message, "");
}

// Option 00110000 with no NBASE: the field tables are printed, no per-point diagram section
// appears, and no base point is asked for.
TEST_F(DiagramEnd, FieldTablesOnlyNeedNoBasePoint) {
    RunSetup setup;
    setup.option = "00110000";
    setup.deck = " &OUTPUT_POINTS NDIAG=1, IDG=1, JDG=1 &END\n";
    EXPECT_EQ(run_in_process(setup).message, "");
    const std::string report = contents("REPORT.PRN");
    EXPECT_NE(report.find("TOTAL   FIELD"), std::string::npos);
    EXPECT_EQ(report.find("Point         :"), std::string::npos);
}

TEST_F(DiagramEnd, PointListCutAtTheLimitAndTheRunGoesOn) {
    RunSetup setup;
    // All digits zero keeps the run as short as possible; only the point count is of interest
    // here.
    setup.option = "00000000";
    // 32 x 16 generated points and 513 listed ones: 1025 in all.
    setup.deck = " &OUTPUT_POINTS NDIAG=513, IDG=513*1, JDG=513*1, ID0=1, IDL=32, JD0=1, JDL=16 &END\n";
    const Outcome outcome = run_in_process(setup);
    EXPECT_EQ(outcome.message, "");
    // The surplus point is dropped with a notice and the run still ends normally.
    EXPECT_NE(outcome.screen.find("\n <<< Only first   1024  points are processed in one run.\n"), std::string::npos);
}

// ---- the program itself --------------------------------------------------------------------

struct ProgramRun {
    // Stays -1 when the spawn fails or the child ends by a signal rather than by exiting.
    int exit_status = -1;
    std::string screen;
};

// Runs the respdiagram program with `keyboard` as its standard input, in the current folder.
ProgramRun run_program(const std::string& keyboard) {
    // The answers go through a file that is opened as the child's standard input.
    std::ofstream("keyboard.txt") << keyboard;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "keyboard.txt", O_RDONLY, 0);
    // Standard output goes to screen.txt, truncated first; standard error is not redirected, so it
    // is not captured.
    posix_spawn_file_actions_addopen(&actions, 1, "screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // SUITE_BINARY_DIR is a compile-time definition naming the folder that holds the built
    // program.
    const std::string program = std::string(SUITE_BINARY_DIR) + "/respdiagram";
    // `argv` ends with nullptr; the `const_cast` fits the `char* const[]` parameter of
    // `posix_spawn`.
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ProgramRun run;
    // Runs the given path as it stands, with no PATH search.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Released on both paths, whether or not the spawn succeeded.
    posix_spawn_file_actions_destroy(&actions);
    // Read only after `waitpid`, so the child's output is complete; if the spawn failed the file
    // may be absent and `screen` stays empty.
    std::ifstream in("screen.txt");
    run.screen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

class DiagramProgram : public sheet::testing::TempDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DiagramProgram, EndsWithNonZeroStatus) {
    const std::string name = GetParam();
    const auto& cases = failure_cases();
    // An ASSERT stops the test if a name in Rows is not in the table.
    const auto c = std::find_if(cases.begin(), cases.end(), [&](const FailureCase& f) { return name == f.name; });
    ASSERT_NE(c, cases.end());
    RunSetup setup;
    c->change(setup);
    // Written here because `run_program`, unlike `run_in_process`, does not write the files.
    setup.write_files();
    const ProgramRun run = run_program(setup.keyboard());
    EXPECT_NE(run.exit_status, 0);
    // The message reaches standard output, which is what screen.txt captures.
    EXPECT_EQ(last_line(run.screen), c->message);
}

// Covers a header status check, a truncated file and an unknown creator tag.
INSTANTIATE_TEST_SUITE_P(Rows, DiagramProgram, ::testing::Values("StatusOfSetUp", "PlanesCutOff", "UnknownProgram"));

TEST_F(DiagramEnd, ProgramEndsNormallyWithZeroStatus) {
    RunSetup setup;
    setup.write_files();
    const ProgramRun run = run_program(setup.keyboard());
    EXPECT_EQ(run.exit_status, 0);
    // A normal run writes the report, including its polarization diagram section.
    EXPECT_NE(contents("REPORT.PRN").find("Pol.Diag. Arg_V0      :"), std::string::npos);
}

}  // namespace
}  // namespace sheet::diagram::testing
