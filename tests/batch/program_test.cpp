// The program `sheetbatch` with the real modelling engine and diagram step: how each early end
// looks on the screen, with its exit status and the files it leaves, and a whole sweep of
// three periods with two points on a 16 x 32 model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_fixture.hpp"
#include "common/edit_list.hpp"
#include "response_check.hpp"

namespace sheet::batch::testing {
namespace {

const std::string kKeyboard = "16 32\nmodel\nperiods\npoints\nresponse\n";

void prepare_sweep(const TempFolder& folder, const std::string& periods) {
    write_file(folder / "model.dat", small_model_deck());
    write_file(folder / "periods.dat", periods);
    write_file(folder / "points.dat", point_deck(1));
}

std::vector<std::string> last_lines(const std::string& screen, std::size_t n) {
    const std::vector<std::string> lines = split_lines(screen);
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end()};
}

struct EarlyEnd {
    const char* name;
    std::string keyboard;
    std::string periods;
    std::vector<std::string> left_over;  // files present before the run
    std::vector<std::string> message;    // the last lines of the screen
    std::vector<std::string> kept;       // files present after the run
    std::vector<std::string> absent;     // files not present after the run
};

TEST(Program, EarlyEndsWithTheirMessagesAndStatus) {
    const std::vector<EarlyEnd> cases{
        {"mesh not a multiple of 512",
         "10 10\n",
         "1\n1.\n",
         {},
         {" <<  Enter  3D_mesh NX, NY : ", "<<<  NX*NY   should be multiple of  512  >>>"},
         {},
         {"task"}},
        {"mesh above NXY_MAX",
         "256 512\n",
         "1\n1.\n",
         {},
         {" <<  Enter  3D_mesh NX, NY :  <<<  NXY_MAX=65536    NXY=*****  >>>",
          "<<<  NX*NY can not be greater than NXY_MAX  >>>"},
         {},
         {"task"}},
        {"101 periods",
         kKeyboard,
         "101\n1. 100*2.\n",
         {},
         {"  Number of periods should be not more than 100"},
         {},
         {"task", "PR_1X.PRN"}},
        {"blank response-file name",
         "16 32\nmodel\nperiods\npoints\n\n",
         "1\n1.\n",
         {},
         {" <<<  No file name was given  >>>", "<<<  Wdata_File open error  >>>"},
         {},
         {"task"}},
        {"task left over",
         kKeyboard,
         "1\n1.\n",
         {"task"},
         {" <<<  File= task  IOstat=   17 >>>", "<<<  ANSWER_FILE open error  >>>"},
         {"task"},
         {"PR_1X.PRN"}},
        {"engine report left over",
         kKeyboard,
         "1\n1.\n",
         {"PR_1X.PRN"},
         {" <<<  File= " + fmt::field("PR_1X.PRN", 80), "      IOstat=   17", "<<<  PRNT_FILE open error     "},
         {"task"},
         {"wr_1x.wkf", "gkrn.wkg"}},
        {"diagram report left over",
         kKeyboard,
         "1\n1.\n",
         {"DIAG1.PRN"},
         {" <<<  File= " + fmt::field("DIAG1.PRN", 32), "      IOstat=   17", "<<<  PRNT_FILE open error     "},
         {"PR_1X.PRN", "PR_1Y.PRN", "diag", "wr_1x.wkf", "wr_1y.wkf"},
         {"task", "gkrn.wkg", "response.dat"}},
        // Outputs and periods that could only fail after the sweep are refused before it.
        {"response file named after the deck",
         "16 32\nmodel\nperiods\npoints\nmodel\n",
         "1\n1.\n",
         {},
         {" <<<  File= " + fmt::field("model.dat", 32) + " is an input of the sweep  >>>",
          "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN", "task"}},
        {"response file named after the point deck in another spelling",
         "16 32\nmodel\nperiods\npoints\n./points.dat\n",
         "1\n1.\n",
         {},
         {" <<<  File= " + fmt::field("./points.dat", 32) + " is an input of the sweep  >>>",
          "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN"}},
        {"response file named after the period list",
         "16 32\nmodel\nperiods\npoints\nperiods\n",
         "1\n1.\n",
         {},
         {" <<<  File= " + fmt::field("periods.dat", 32) + " is an input of the sweep  >>>",
          "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN"}},
        {"response file in a missing folder",
         "16 32\nmodel\nperiods\npoints\nnone/response\n",
         "1\n1.\n",
         {},
         {" <<<  cannot write none/response.dat: No such file or directory  >>>", "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN", "task"}},
        {"response file that is a folder",
         "16 32\nmodel\nperiods\npoints\nold.dat\n",
         "1\n1.\n",
         {"old.dat/"},
         {" <<<  File= " + fmt::field("old.dat", 32) + " is a folder  >>>", "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN"}},
        {"period that the engine's answer rounds to 1e7 s",
         kKeyboard,
         "3\n10. 9999996. 100.\n",
         {},
         {" <<<  Period   2 of the list is 1.00000E+07 s: periods must stay below 1.0E+07 s  >>>"},
         {},
         {"PR_1X.PRN", "task", "response.dat"}},
        {"period beyond any float",
         kKeyboard,
         "1\n1.E39\n",
         {},
         {"<<<  Bad input value '1.E39': a finite real number expected (period list, line 2)  >>>"},
         {},
         {"PR_1X.PRN"}},
    };
    for (const EarlyEnd& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        prepare_sweep(folder, c.periods);
        for (const std::string& file : c.left_over) {
            if (file.ends_with('/')) {
                fs::create_directory(folder / file);
            } else {
                write_file(folder / file, "from an earlier run\n");
            }
        }
        const Outcome outcome = run_program_in(folder.path(), c.keyboard);
        EXPECT_NE(outcome.status, 0);
        EXPECT_NE(outcome.status, -1);
        EXPECT_EQ(last_lines(outcome.screen, c.message.size()), c.message) << outcome.screen;
        for (const std::string& file : c.kept) EXPECT_TRUE(fs::exists(folder / file)) << file;
        for (const std::string& file : c.absent) EXPECT_FALSE(fs::exists(folder / file)) << file;
        for (const std::string& file : c.left_over) {
            if (!file.ends_with('/')) {
                EXPECT_EQ(read_file(folder / file), "from an earlier run\n") << file;
            }
        }
        EXPECT_EQ(read_file(folder / "model.dat"), small_model_deck());
        EXPECT_EQ(read_file(folder / "points.dat"), point_deck(1));
        EXPECT_EQ(read_file(folder / "periods.dat"), c.periods);
    }
}

TEST(Program, ThreePeriodsTwoPointsOnASmallModel) {
    TempFolder folder;
    prepare_sweep(folder, "3\n0.5 10.\n2000.\n");
    const Outcome outcome = run_program_in(folder.path(), kKeyboard);
    ASSERT_EQ(outcome.status, 0) << outcome.screen;
    for (const char* kept : {"PR_1X.PRN", "PR_1Y.PRN", "PR_3X.PRN", "PR_3Y.PRN", "DIAG3.PRN"}) {
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    }
    for (const char* gone : {"task", "diag", "gkrn.wkg", "wr_1x.wkf", "wr_3y.wkf"}) {
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    }
    expect_response_table(folder.path(), "response.dat", {" 0.50000E+00", " 1.00000E+01", " 2.00000E+03"}, 2);
}

}  // namespace
}  // namespace sheet::batch::testing
