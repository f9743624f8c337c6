// Whole modelling runs of the sample deck through the solver and the output step: a complete
// work file, the iteration continued by a later run, the output step alone, and the edge cases
// of the iteration (a uniform sheet, IT_MAX = 0, a stop at IT_MAX).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

#include "../runs/spine_fixture.hpp"
#include "common/work_file.hpp"
#include "common/work_header.hpp"

namespace sheet::engine::testing {
namespace {

const RecordPlan kPlan = record_plan(32 * 32);

std::string answers(const std::string& print_file, int NBSTEP, const std::string& limits = "1.e-4 40") {
    return "32 32\n" + print_file + "\nblock32.dat\nblock32_x\nblock32\nintllocl\n" + std::to_string(NBSTEP) + "\n" +
           limits + "\n100.\nx\n";
}

// The screen lines between two banners.
std::vector<std::string> lines_between(const std::string& screen, const char* from, const char* to) {
    const std::size_t begin = screen.find(from), end = screen.find(to);
    if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
    std::vector<std::string> lines;
    std::istringstream in(screen.substr(begin, end - begin));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find("<<<") == std::string::npos) lines.push_back(line);
    return lines;
}

std::vector<std::string> pass_lines(const std::string& screen) {
    return lines_between(screen, "   <<<   QX_ITER   >>>", "   <<<   QX_OUPT   >>>");
}

// ANORM of a step-1 line or a pass line.
std::string anorm_of(const std::string& line) {
    const std::size_t at = line.find("ANORM=");
    return at == std::string::npos ? "" : line.substr(at + 6, 10);
}

const std::regex kPassLine(
    R"( {1,6}-?\d+ ANORM=\d\.\d{4}E[+-]\d\d SNORM=\d\.\d{4}E[+-]\d\d EPS=[ -]\d\.\d{4}E[+-]\d\d R= ? ?-?[\d.]+ *)");

class SolverRunTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        put_file("block32.dat", sample_deck());
    }

    RunResult run(const std::string& text) {
        RunResult r = run_engine(text);
        EXPECT_EQ(r.status, 0) << r.message << r.screen;
        EXPECT_EQ(status_bytes("block32_x.wkf"), "   3");
        return r;
    }

    IterateSlots state() const {
        return parse_iteration_state(contents("block32_x.wkf").substr(3 * 4096, kIterationStateShort));
    }

    std::string block(std::int32_t record, std::size_t records) const {
        return contents("block32_x.wkf").substr((record - 1) * 4096, records * 4096);
    }
};

TEST_F(SolverRunTest, SampleDeckWritesACompleteWorkFile) {
    const RunResult r = run(answers("block32_x", 0));
    const WorkFilePlan& w = kPlan.work;
    EXPECT_EQ(contents("block32_x.wkf").size(), static_cast<std::size_t>(w.last_record) * 4096);

    // Step 1, then the passes: the first from the cleared slot gives U = χ0 (same ANORM, R = 1,
    // EPS = EPS0); the last one is the first below EPS0 (or the one at IT_MAX).
    const std::vector<std::string> step1 = lines_between(r.screen, "   <<<   QX_ITR0   >>>", "   <<<   QX_ITER   >>>");
    ASSERT_EQ(step1.size(), 1u);
    EXPECT_TRUE(std::regex_match(step1[0], std::regex(R"(     0  ANORM=\d\.\d{4}E[+-]\d\d)"))) << step1[0];
    const std::vector<std::string> passes = pass_lines(r.screen);
    ASSERT_GE(passes.size(), 2u) << r.screen;
    ASSERT_LE(passes.size(), 41u) << r.screen;
    for (const std::string& line : passes) EXPECT_TRUE(std::regex_match(line, kPassLine)) << line;
    EXPECT_EQ(passes[0].substr(0, 14), "      0 ANORM=");
    EXPECT_EQ(anorm_of(passes[0]), anorm_of(step1[0]));
    // The first pass is the residual of the zero iterate: χ0 itself, not yet reduced.
    EXPECT_NE(passes[0].find("EPS= 1.0000E+00 R= 1.0000    "), std::string::npos) << passes[0];
    const std::string& last = passes.back();
    EXPECT_LT(std::abs(std::stod(last.substr(last.find("EPS=") + 4, 11))), 1.e-4) << last;

    // The slots hold the iterates of the passes that close a cycle: the last, and the first.
    const int last_iteration = static_cast<int>(passes.size()) - 1;
    const IterateSlots slots = state();
    EXPECT_EQ(slots[0].iteration, last_iteration);
    EXPECT_EQ(slots[1].iteration, 0);
    EXPECT_EQ(slots[2].iteration, -1);

    // The conductive block carries an anomalous current: H at the receiver level is no longer
    // the normal field.
    EXPECT_NE(block(w.total_hx, 6 * w.NR), block(w.normal_hx, 6 * w.NR));

    // The report: the iteration line and the ten maps after the conductance map.
    const std::string report = contents("BLOCK32_X.PRN");
    char head[32];
    std::snprintf(head, sizeof head, "\n%6d  ANORM=", last_iteration);
    std::size_t at = report.find(head);
    ASSERT_NE(at, std::string::npos);
    for (const char* label :
         {"Re_Ex", "Im_Ex", "Re_Ey", "Im_Ey", "Re_Hx", "Im_Hx", "Re_Hy", "Im_Hy", "Re_Hz", "Im_Hz"}) {
        at = report.find(label, at);
        ASSERT_NE(at, std::string::npos) << label;
    }
}

TEST_F(SolverRunTest, StepTwoContinuesTheIterationCountAndStepThreeRewritesTheOutputOnly) {
    // The first run stops at IT_MAX = 2 (passes 0, 1, 2, of which 0 and 2 close a cycle); the
    // second goes on with pass 3.
    run(answers("block32_x", 0, "1.e-9 2"));
    const IterateSlots before = state();
    ASSERT_EQ(before[0].iteration, 2);

    const RunResult second = run(answers("cont2", 2, "1.e-9 3"));
    EXPECT_EQ(second.screen.find("QX_ITR0"), std::string::npos);
    const std::vector<std::string> passes = pass_lines(second.screen);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].substr(0, 14), "      3 ANORM=");
    const IterateSlots slots = state();
    EXPECT_EQ(slots[0].iteration, 3);
    EXPECT_EQ(slots[0].plane_x, before[2].plane_x);  // the new iterate went to the oldest slot
    EXPECT_EQ(slots[1].iteration, 2);
    EXPECT_EQ(slots[2].iteration, 0);

    // Step 3 alone: the output records come back, the iteration state stays as it was.
    const WorkFilePlan& w = kPlan.work;
    const std::string output_e = block(w.total_ex, 4 * w.NR), output_h = block(w.total_hx, 6 * w.NR);
    const std::string state_record = block(w.iteration_state, 1);
    {
        std::fstream f("block32_x.wkf", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((w.total_ex - 1) * 4096);
        f << std::string(4 * w.NR * 4096, 'x');
        f.seekp((w.total_hx - 1) * 4096);
        f << std::string(6 * w.NR * 4096, 'x');
    }
    const RunResult third = run(answers("cont3", 3));
    EXPECT_EQ(third.screen.find("QX_ITR0"), std::string::npos);
    EXPECT_EQ(third.screen.find("QX_ITER"), std::string::npos);
    EXPECT_NE(third.screen.find("QX_OUPT"), std::string::npos);
    EXPECT_EQ(block(w.total_ex, 4 * w.NR), output_e);
    EXPECT_EQ(block(w.total_hx, 6 * w.NR), output_h);
    EXPECT_EQ(block(w.iteration_state, 1), state_record);
    EXPECT_NE(contents("CONT3.PRN").find("\n     3  ANORM="), std::string::npos);
}

TEST_F(SolverRunTest, IterationLimitZeroStillMakesOnePass) {
    const RunResult r = run(answers("block32_x", 0, "1.e-4 0"));
    const std::vector<std::string> passes = pass_lines(r.screen);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].substr(0, 14), "      0 ANORM=");
    EXPECT_EQ(state()[0].iteration, 0);
}

// A sheet that equals the normal conductance everywhere: no contrast, χ0 = 0, ANORM = 0. The
// iteration ends after its one pass whatever EPS0 is.
TEST_F(SolverRunTest, UniformSheetEndsAfterOnePass) {
    std::string deck = sample_deck();
    for (const char* value : {" 200.0", "  50.0"})
        for (std::size_t at; (at = deck.find(value)) != std::string::npos;) deck.replace(at, 6, "  10.0");
    put_file("block32.dat", deck);
    for (const char* limits : {"1.e-4 40", "0. 40"}) {
        SCOPED_TRACE(limits);
        fs::remove("BLOCK32_X.PRN");
        const RunResult r = run(answers("block32_x", 0, limits));
        EXPECT_NE(r.screen.find("     0  ANORM=0.0000E+00\n"), std::string::npos);
        const std::vector<std::string> passes = pass_lines(r.screen);
        ASSERT_EQ(passes.size(), 1u) << r.screen;
        EXPECT_EQ(passes[0], "      0 ANORM=0.0000E+00 SNORM=0.0000E+00 EPS= 0.0000E+00 R= 0.0000    ");
    }
}

// A run stopped by IT_MAX before EPS0 says so on the screen and in its report; a converged
// run says nothing of the kind.
TEST_F(SolverRunTest, AStopAtItMaxIsSaidOnTheScreenAndInTheReport) {
    const std::string said = " <<<  QX_ITER : stopped at IT_MAX after pass ";
    const RunResult stopped = run(answers("block32_x", 0, "1.e-6 3"));
    EXPECT_NE(stopped.screen.find(said + "3 with EPS="), std::string::npos) << stopped.screen;
    EXPECT_NE(contents("BLOCK32_X.PRN").find(said + "3 with EPS="), std::string::npos);
    fs::remove("BLOCK32_X.PRN");
    const RunResult converged = run(answers("block32_x", 0, "1.e-4 40"));
    EXPECT_EQ(converged.screen.find(said), std::string::npos) << converged.screen;
    EXPECT_EQ(contents("BLOCK32_X.PRN").find(said), std::string::npos);
}

}  // namespace
}  // namespace sheet::engine::testing
