// The thin-gap rule: a gap DZ0 of at most 1e-6 m under the sheet is none. The model of the run
// holds the gap as the rule leaves it from model input on, so the header record and the gap row
// of every report of the model agree: that of the run that computed the kernels, of a run that
// reused them (NBSTEP = -1) and of a run restarted from the header (NBSTEP = 3).
#include <gtest/gtest.h>

#include "../runs/spine_fixture.hpp"
#include "common/work_reader.hpp"

namespace sheet::engine::testing {
namespace {

// The answers of the sample deck for the print file `print` and the first step `step`.
std::string answers(const std::string& print, const std::string& step) {
    return "32 32\n" + print + "\nblock32.dat\nblock32_x\nblock32\nintllocl\n" + step + "\n1.e-4 40\n100.\nx\n";
}

// The row of the gap in a report's layered section: DZ0 as (E14.2).
std::string gap_row(const std::string& DZ0) { return "\n        :           :" + DZ0 + "     :                :\n"; }

class ThinGapTest : public SpineTest {};

TEST_F(ThinGapTest, HeaderAndEveryReportShowTheGapAsTheRuleLeavesIt) {
    struct Case {
        const char* deck_gap;
        float header_gap;
        const char* report_gap;
    };
    for (const Case& c : {Case{"5.E-7", 0.0f, "      0.00E+00"}, Case{"1.E-6", 0.0f, "      0.00E+00"},
                          Case{"2.E-6", 2.e-6f, "      2.00E-06"}}) {
        SCOPED_TRACE(c.deck_gap);
        put_file("block32.dat", replaced(sample_deck(), "DZ0=0.", std::string("DZ0=") + c.deck_gap));
        for (const char* print : {"FIRST.PRN", "REUSE.PRN", "AGAIN.PRN"}) fs::remove(print);
        ASSERT_EQ(run_engine(answers("first", "0")).status, 0);
        EXPECT_EQ(WorkFileReader::open("block32_x.wkf").header().DZ[0], c.header_gap);
        ASSERT_EQ(run_engine(answers("reuse", "-1")).status, 0);
        ASSERT_EQ(run_engine(answers("again", "3")).status, 0);
        for (const char* print : {"FIRST.PRN", "REUSE.PRN", "AGAIN.PRN"})
            EXPECT_NE(contents(print).find(gap_row(c.report_gap)), std::string::npos) << print << "\n"
                                                                                      << contents(print);
    }
}

}  // namespace
}  // namespace sheet::engine::testing
