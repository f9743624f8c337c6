// The guide's examples run as the guide tells: every command "program < answers.ans" of the
// guide, in the guide's order, in a folder holding a copy of examples/. Each run ends well, every
// work file left behind is complete, and every file the guide lists as a result is there.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "../common/temp_dir.hpp"
#include "program_run.hpp"

namespace sheet::testing {
namespace {

namespace fs = std::filesystem;

struct Command {
    std::string program;
    std::string answers;
};

// The commands of the guide's example runs, in order.
std::vector<Command> guide_commands() {
    const std::regex command(R"(^\s*(sheetmodel|fieldmap|respdiagram|sheetbatch)\s+<\s+(\S+\.ans)\s*$)");
    std::vector<Command> commands;
    for (const std::string& line : text_lines(file_text(fs::path(SUITE_SOURCE_DIR) / "docs/guide.md"))) {
        std::smatch m;
        if (std::regex_match(line, m, command)) commands.push_back({m[1], m[2]});
    }
    return commands;
}

// The files named in backquotes in the guide's paragraphs that begin with "Results:".
std::vector<std::string> guide_results() {
    const std::regex file("`([A-Za-z0-9_]+\\.[A-Za-z]+)`");
    std::vector<std::string> files;
    bool in_results = false;
    for (const std::string& line : text_lines(file_text(fs::path(SUITE_SOURCE_DIR) / "docs/guide.md"))) {
        if (line.starts_with("Results:")) in_results = true;
        if (line.empty()) in_results = false;
        if (!in_results) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), file), end; m != end; ++m) files.push_back((*m)[1]);
    }
    return files;
}

fs::path examples() { return fs::path(SUITE_SOURCE_DIR) / "examples"; }

TEST(GuideExamples, EveryAnswerFileOfTheExamplesIsRunByTheGuide) {
    std::set<std::string> run;
    for (const Command& c : guide_commands()) run.insert(c.answers);
    for (const fs::directory_entry& e : fs::directory_iterator(examples())) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".ans") EXPECT_TRUE(run.count(name)) << name << " is run nowhere in docs/guide.md";
    }
    for (const std::string& name : run)
        EXPECT_TRUE(fs::exists(examples() / name)) << "the guide runs a missing " << name;
}

class ExampleRuns : public TempDirTest {};

TEST_F(ExampleRuns, EveryExampleRunsThroughItsAnswerFiles) {
    const std::vector<Command> commands = guide_commands();
    ASSERT_GE(commands.size(), 3u);
    for (const fs::directory_entry& e : fs::directory_iterator(examples()))
        fs::copy(e.path(), dir_ / e.path().filename());

    for (const Command& c : commands) {
        const ProgramRun run = run_program(program_path(c.program), {}, dir_ / c.answers, dir_);
        ASSERT_EQ(run.status, 0) << c.program << " < " << c.answers << "\n" << run.screen << run.errors;
        EXPECT_EQ(run.errors, "") << c.program << " < " << c.answers;
    }
    int work_files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
        if (e.path().extension() != ".wkf") continue;
        ++work_files;
        EXPECT_EQ(file_text(e.path()).substr(0, 4), "   3") << e.path().filename() << " is not a finished work file";
    }
    EXPECT_GE(work_files, 3);

    const std::vector<std::string> results = guide_results();
    EXPECT_GE(results.size(), 10u);
    for (const std::string& name : results) EXPECT_TRUE(fs::exists(dir_ / name)) << "the guide promises " << name;
}

// The answer file the guide shows "as it stands" is the file itself, so that a copy of it runs.
TEST(GuideExamples, TheAnswerFileShownAsItStandsIsTheFile) {
    const std::vector<std::string> guide = text_lines(file_text(fs::path(SUITE_SOURCE_DIR) / "docs/guide.md"));
    const std::regex shown(R"(.*`(\S+\.ans)`, as it stands:$)");
    int checked = 0;
    for (std::size_t k = 0; k < guide.size(); ++k) {
        std::smatch m;
        if (!std::regex_match(guide[k], m, shown)) continue;
        std::string text;
        for (std::size_t line = k + 2; line < guide.size() && guide[line].starts_with("    "); ++line)
            text += guide[line].substr(4) + "\n";
        EXPECT_EQ(text, file_text(examples() / m[1].str())) << m[1];
        ++checked;
    }
    EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace sheet::testing
