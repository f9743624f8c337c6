// The progress line of a modelling run: shown, it leaves the screen and the files as they are
// without it; the program whose standard error is not a terminal shows none.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/run/sheetmodel.hpp"
#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

class ProgressLineRun : public SpineTest {};

TEST_F(ProgressLineRun, LeavesTheScreenAndTheWorkFileAsTheyAreWithoutIt) {
    put_file("block32.dat", sample_deck());
    const RunResult plain = run_engine(sample_answers_x());
    ASSERT_EQ(plain.status, 0) << plain.screen;
    const std::string work = contents("block32_x.wkf");
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename() != "block32.dat") fs::remove(entry.path());

    std::istringstream keyboard(sample_answers_x());
    std::ostringstream screen, terminal;
    run_sheetmodel_showing_progress(keyboard, screen, terminal, std::chrono::milliseconds(0));
    EXPECT_EQ(screen.str(), plain.screen);
    EXPECT_EQ(contents("block32_x.wkf"), work);
    const std::string shown = terminal.str();
    EXPECT_NE(shown.find("kernel step 9/9"), std::string::npos) << shown;
    EXPECT_NE(shown.find("iteration, pass 0: EPS "), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_EQ(shown.find_last_not_of(' '), shown.size() - 1);  // erased at the end: blanks between returns
    EXPECT_EQ(shown.back(), '\r');
}

TEST_F(ProgressLineRun, APipedProgramShowsNone) {
    put_file("block32.dat", sample_deck());
    const RunResult piped = run_program(sample_answers_x());
    EXPECT_EQ(piped.status, 0) << piped.screen;
    EXPECT_EQ(piped.screen.find('\r'), std::string::npos);  // its standard error went to the screen's file
}

}  // namespace
}  // namespace sheet::engine::testing
