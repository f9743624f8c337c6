// The line of a sweep's progress on a terminal: its text, rewritten in place as periods end, and
// nothing at all where no terminal shows it.
#include "batch/sweep_progress.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace sheet::batch {
namespace {

TEST(SweepProgress, TheLineIsRewrittenInPlaceAndEndedOnATerminal) {
    std::ostringstream terminal;
    {
        SweepProgress progress(terminal, true, 12);
        for (int k = 0; k < 10; ++k) progress.period_done();
        EXPECT_EQ(terminal.str().find('\n'), std::string::npos) << "one line while the sweep runs";
    }
    std::string expected = "\rperiods 0/12";
    for (int k = 1; k <= 10; ++k) expected += "\rperiods " + std::to_string(k) + "/12";
    EXPECT_EQ(terminal.str(), expected + "\n");
}

TEST(SweepProgress, NothingIsWrittenWhereNoTerminalShowsIt) {
    std::ostringstream piped;
    {
        SweepProgress progress(piped, false, 3);
        for (int k = 0; k < 3; ++k) progress.period_done();
    }
    EXPECT_EQ(piped.str(), "");
}

}  // namespace
}  // namespace sheet::batch
