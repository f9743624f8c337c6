// The progress line of long runs: its text from a state, and what it writes to the terminal as a
// run goes on (with a clock the test moves).
#include <gtest/gtest.h>

#include <sstream>

#include "common/progress_line.hpp"

namespace sheet {
namespace {

using namespace std::chrono_literals;

// A counted state with the time left given.
ProgressState counted(std::string stage, int done, int total, double left) {
    ProgressState s = ProgressState::counted(std::move(stage), done, total);
    s.seconds_left = left;
    return s;
}

TEST(ProgressText, FromTheStateOfARun) {
    const std::pair<ProgressState, std::string> cases[] = {
        {counted("kernel step", 3, 9, 12.4), "kernel step 3/9, about 12 s left"},
        {ProgressState::counted("kernel step", 0, 9), "kernel step 0/9"},
        {ProgressState::iteration_pass(7, 3.2106e-3f, 1e-4f), "iteration, pass 7: EPS 3.21E-03 against EPS0 1.00E-04"},
        {ProgressState::iteration_pass(0, 1.0f, 1e-6f), "iteration, pass 0: EPS 1.00E+00 against EPS0 1.00E-06"},
        {counted("periods", 5, 8, 125.0), "periods 5/8, about 2 min 05 s left"},
        {counted("periods", 8, 8, 0.0), "periods 8/8, about 0 s left"},
    };
    for (const auto& [state, text] : cases) EXPECT_EQ(progress_text(state), text);
    EXPECT_EQ(progress_text(ProgressState::counted(std::string(200, 'x'), 1, 2)).size(), kProgressWidth);
}

TEST(ProgressText, DurationsAndTimeLeft) {
    const std::pair<double, std::string> durations[] = {{0.4, "0 s"},           {59.4, "59 s"},
                                                        {60.0, "1 min 00 s"},   {3599.0, "59 min 59 s"},
                                                        {3720.0, "1 h 02 min"}, {-3.0, "0 s"}};
    for (const auto& [seconds, text] : durations) EXPECT_EQ(duration_text(seconds), text) << seconds;
    EXPECT_FALSE(time_left(5.0, 0, 9));  // nothing done: nothing to go by
    EXPECT_FALSE(time_left(5.0, 2, 0));  // steps not counted
    EXPECT_DOUBLE_EQ(*time_left(6.0, 3, 9), 12.0);
    EXPECT_DOUBLE_EQ(*time_left(6.0, 9, 9), 0.0);
}

// A clock the test sets.
struct TestClock {
    ProgressLine::Clock::time_point t{};
    ProgressLine::Now now() {
        return [this] { return t; };
    }
};

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(ProgressLine, ShowsAStageOnlyAfterItHasRunTwoSeconds) {
    TestClock clock;
    std::ostringstream out;
    {
        ProgressLine line(&out, 2s, clock.now());
        line.show(ProgressState::counted("kernel step", 0, 9));
        clock.t += 1900ms;
        line.show(ProgressState::counted("kernel step", 9, 9));
        line.show(ProgressState::iteration_pass(0, 1.0f, 1e-4f));  // a new stage waits its own two seconds
        clock.t += 1900ms;
        line.show(ProgressState::iteration_pass(5, 1e-3f, 1e-4f));
        EXPECT_EQ(out.str(), "");
        clock.t += 200ms;
        line.show(ProgressState::iteration_pass(6, 1e-3f, 1e-4f));
        EXPECT_NE(out.str(), "");
    }
    ProgressLine none(nullptr, 0s, clock.now());  // no terminal
    none.show(ProgressState::counted("kernel step", 1, 9));
    none.clear();
}

TEST(ProgressLine, RewritesOneLineInPlaceAndErasesIt) {
    TestClock clock;
    std::ostringstream out;
    const std::string pass_text = "iteration, pass 1: EPS 5.00E-01 against EPS0 1.00E-04";
    const std::string kernel_text = "periods 4/4, about 0 s left";
    {
        ProgressLine line(&out, 0s, clock.now());
        line.show(ProgressState::counted("periods", 0, 4));  // the stage begins at 0 s
        EXPECT_EQ(out.str(), "\rperiods 0/4");
        out.str("");
        clock.t += 3s;
        line.show(ProgressState::counted("periods", 1, 4));  // 3 s a step, three to go
        EXPECT_EQ(out.str(), "\rperiods 1/4, about 9 s left");
        clock.t += 50ms;
        out.str("");
        line.show(ProgressState::counted("periods", 2, 4));  // too soon after the last
        EXPECT_EQ(out.str(), "");
        line.show(ProgressState::counted("periods", 4, 4));  // but the last step shows
        EXPECT_EQ(out.str(), joined({"\r", kernel_text}));
        clock.t += 1s;
        out.str("");
        line.show(ProgressState::iteration_pass(1, 0.5f, 1e-4f));  // a longer text covers the shorter
        EXPECT_EQ(out.str(), joined({"\r", pass_text}));
        out.str("");
        line.clear();
        EXPECT_EQ(out.str(), joined({"\r", blanks(pass_text.size()), "\r"}));
        out.str("");
        line.clear();  // nothing shows: nothing to erase
        EXPECT_EQ(out.str(), "");
        clock.t += 1s;
        line.show(ProgressState::iteration_pass(1, 0.5f, 1e-4f));
        clock.t += 1s;
        out.str("");
        line.show(ProgressState::counted("periods", 4, 4));  // a shorter text blanks the rest
        EXPECT_EQ(out.str(),
                  joined({"\r", kernel_text, blanks(pass_text.size() - kernel_text.size()), "\r", kernel_text}));
        out.str("");
    }
    EXPECT_EQ(out.str(), joined({"\r", blanks(kernel_text.size()), "\r"}));  // erased when the line ends
}

// A terminal that shows both the screen and the progress line: the screen's text starts where the
// line was erased, whichever way it is written.
TEST(ProgressLine, IsErasedBeforeTheScreenGetsText) {
    TestClock clock;
    std::ostringstream terminal;
    ProgressLine line(&terminal, 0s, clock.now());
    ProgressClearingBuffer clearing(terminal.rdbuf(), line);
    std::ostream screen(&clearing);
    line.show(ProgressState::counted("periods", 1, 2));
    const std::string shown = terminal.str();
    screen << "     1 ANORM=1.0000E+00\n";
    EXPECT_EQ(terminal.str(), joined({shown, "\r", blanks(shown.size() - 1), "\r", "     1 ANORM=1.0000E+00\n"}));
    clock.t += 1s;
    line.show(ProgressState::counted("periods", 2, 2));
    terminal.str("");  // a single character (overflow) erases it as well
    screen.put('x').flush();
    const std::size_t width = std::string("periods 2/2, about 0 s left").size();
    EXPECT_EQ(terminal.str(), joined({"\r", blanks(width), "\r", "x"}));
}

}  // namespace
}  // namespace sheet
