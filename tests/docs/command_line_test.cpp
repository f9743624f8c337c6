// Every program answers --help and --version and refuses an unknown option with one line and exit
// status 2; without options the dialogue programs ask their questions as they always have.
#include <gtest/gtest.h>

#include <sstream>

#include "../common/temp_dir.hpp"
#include "program_run.hpp"

namespace sheet::testing {
namespace {

// The programs of this build, from CMake.
std::vector<std::string> built_programs() {
    std::vector<std::string> names;
    std::istringstream list(SUITE_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

class CommandLineTest : public TempDirTest, public ::testing::WithParamInterface<std::string> {
protected:
    ProgramRun run(const std::vector<std::string>& arguments, const std::string& answers = "") {
        return run_with_answers(GetParam(), arguments, answers, dir_);
    }
};

TEST_P(CommandLineTest, HelpGivesUsageDescriptionAndTheGuide) {
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.errors, "");
    EXPECT_TRUE(help.screen.starts_with("usage: " + GetParam())) << help.screen;
    // The description: a paragraph of its own after the usage lines.
    const std::vector<std::string> lines = text_lines(help.screen);
    const auto blank = std::find(lines.begin(), lines.end(), "");
    ASSERT_NE(blank, lines.end()) << help.screen;
    ASSERT_NE(blank + 1, lines.end()) << help.screen;
    EXPECT_GT((blank + 1)->size(), 20u) << help.screen;
    EXPECT_NE(help.screen.find("docs/guide.md"), std::string::npos) << help.screen;
    // --help wins over the dialogue: nothing is asked.
    EXPECT_EQ(help.screen.find(" <<  Enter"), std::string::npos) << help.screen;
}

TEST_P(CommandLineTest, VersionIsTheSuitesVersion) {
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.errors, "");
    EXPECT_EQ(version.screen, GetParam() + " (thin-sheet suite) " + SUITE_VERSION + "\n");
}

TEST_P(CommandLineTest, UnknownOptionIsOneLineAndStatusTwo) {
    // An unknown option is refused wherever it stands, before or after --version.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--no-such-option"},
                                                      {"--no-such-option=3"},
                                                      {"--frobnicate", "--version"},
                                                      {"--version", "--frobnicate"}}) {
        const ProgramRun bad = run(arguments);
        EXPECT_EQ(bad.status, 2) << arguments.front();
        EXPECT_EQ(bad.screen, "") << arguments.front();
        EXPECT_TRUE(bad.errors.starts_with(GetParam() + ": ")) << bad.errors;
        EXPECT_EQ(std::count(bad.errors.begin(), bad.errors.end(), '\n'), 1) << bad.errors;
        const std::string& unknown = arguments.front() == "--version" ? arguments.back() : arguments.front();
        const std::string given = unknown.substr(0, unknown.find('='));
        EXPECT_NE(bad.errors.find(given), std::string::npos) << bad.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, ::testing::ValuesIn(built_programs()),
                         [](const auto& info) { return info.param; });

// Without options a dialogue program writes its banner and first question and reads the answer
// from standard input; when the input ends instead, it says so and fails.
struct Dialogue {
    std::string program;
    std::string opening;  // the screen up to the first question
};

class DialogueTest : public TempDirTest, public ::testing::WithParamInterface<Dialogue> {};

TEST_P(DialogueTest, WithoutOptionsAsksItsFirstQuestion) {
    const Dialogue& d = GetParam();
    const ProgramRun run = run_with_answers(d.program, {}, "", dir_);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.screen.starts_with(d.opening)) << run.screen;
    EXPECT_TRUE(run.screen.ends_with("<<<  Unexpected end of input  >>>\n")) << run.screen;
}

const std::string kModellingBanner =
    "\n\n         THIN LAYER MODELING PROGRAM\n\n\n"
    "      thin sheet over a layered earth: integral equation, FFT convolution\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, DialogueTest,
    ::testing::Values(Dialogue{"sheetmodel", kModellingBanner + "\n\n <<  Enter  3D_mesh    NX, NY : "},
                      Dialogue{"fieldmap",
                               "\n\n\n          ***  QF-FIELD program  ***\n\n\n\n\n"
                               " <<  Enter WorkFileName [.wkf]: "},
                      Dialogue{"respdiagram",
                               "\n\n\n          ***   Q-DIAGRAM  program   ***\n\n\n\n\n"
                               " <<  Enter   FnPrnt     [.prn]: "},
                      Dialogue{"sheetbatch",
                               "\n\n         THIN LAYER MODELING PROGRAM\n\n\n"
                               "      period sweep: X and Y runs, diagrams and one response table\n"
                               "\n\n <<  Enter  3D_mesh NX, NY : "}),
    [](const auto& info) { return info.param.program; });

}  // namespace
}  // namespace sheet::testing
