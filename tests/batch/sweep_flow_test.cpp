// Whole sweeps of the driver in process, with a stand-in engine that writes complete work files
// and the real diagram step: the answer files each step is given, the files that stay and go,
// and the response table against the diagram reports it is gathered from.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.hpp"
#include "common/errors.hpp"
#include "response_check.hpp"

namespace sheet::batch::testing {
namespace {

// The grid size and the names of the model, period and point decks and of the response table.
// prepare_sweep writes the decks as model.dat, periods.dat and points.dat, and the table appears
// as response.dat.
const std::string kKeyboard = "16 32\nmodel\nperiods\npoints\nresponse\n";

// The answers of one engine run as the modelling program reads them.
std::string engine_answers_of(const std::string& k, char pol, const std::string& period) {
    const bool x = pol == 'X';
    const std::string lower(1, x ? 'x' : 'y');
    return " 16  32\npr_" + k + lower + ".prn\nmodel.dat                       \nwr_" + k + lower +
           ".wkf\ngkrn.wkg\nintllocl\n" + (x ? "0" : "-1") + "\n0.0010 1000\n" + period + "\n" + std::string(1, pol) +
           "\n----\n";
}

// The diagram answers of period k: report name diag<k>, both work files of that period and the
// padded point deck.
std::string diagram_answers_of(const std::string& k) {
    return "diag" + k + "\nwr_" + k + "x.wkf\nwr_" + k + "y.wkf\n00112111\n" +
           "points.dat                      \n----\n";
}

// nbase goes to point_deck; 0 gives a deck the driver refuses for its base point.
void prepare_sweep(const TempFolder& folder, const std::string& periods, int nbase) {
    write_file(folder / "model.dat", small_model_deck());
    write_file(folder / "periods.dat", periods);
    write_file(folder / "points.dat", point_deck(nbase));
}

TEST(SweepFlow, ThreePeriodsTwoPointsGiveTheTableOfTheDiagramReports) {
    TempFolder folder;
    // A count of 3, then the periods spread over two lines.
    prepare_sweep(folder, "3\n0.5 10.\n2000.\n", 1);
    // Files shaped like work files that the sweep did not write.
    write_file(folder / "wr_old.wkf", "a user's file\n");
    write_file(folder / "wr_notes.txt", "kept\n");
    write_file(folder / "old.wkf", "kept\n");

    const Outcome outcome = run_driver_in(folder.path(), kKeyboard, logged_steps());
    ASSERT_EQ(outcome.status, 0) << outcome.screen;

    const std::vector<std::string> periods{" 5.00000E-01", " 1.00000E+01", " 2.00000E+03"};
    std::string engine_log, diagram_log;
    for (int i = 0; i < 3; ++i) {
        const std::string k = std::to_string(i + 1);
        engine_log += engine_answers_of(k, 'X', periods[i]) + engine_answers_of(k, 'Y', periods[i]);
        diagram_log += diagram_answers_of(k);
    }
    // Exact logs fix the order: for each period X then Y, and the periods in order.
    EXPECT_EQ(read_file(folder / "engine.log"), engine_log);
    EXPECT_EQ(read_file(folder / "diagram.log"), diagram_log);

    for (const char* kept :
         {"PR_1X.PRN", "PR_3Y.PRN", "DIAG1.PRN", "DIAG2.PRN", "DIAG3.PRN", "response.dat", "wr_notes.txt", "old.wkf"}) {
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    }
    // The scratch files never reach the run folder, and a user's file of a work file's name stays.
    for (const char* gone : {"task", "diag", "gkrn.wkg", "wr_1x.wkf", "wr_3y.wkf"}) {
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    }
    EXPECT_EQ(read_file(folder / "wr_old.wkf"), "a user's file\n");

    const std::vector<std::string> table = split_lines(read_file(folder / "response.dat"));
    ASSERT_GE(table.size(), 3U);
    // The period lines come first, in 13 places with five decimals.
    EXPECT_EQ(table[0], " Period      0.50000");
    EXPECT_EQ(table[1], " Period     10.00000");
    EXPECT_EQ(table[2], " Period   2000.00000");
    // The first period is given apart, since the table's first line shows 0.5 as 0.50000E+00
    // rather than in the engine's form.
    expect_response_table(folder.path(), "response.dat", {" 0.50000E+00", periods[1], periods[2]}, 2);
}

TEST(SweepFlow, MissingBasePointEndsTheSweepBeforeItsFirstPeriod) {
    TempFolder folder;
    prepare_sweep(folder, "2\n1. 2.\n", 0);
    const Outcome outcome = run_driver_in(folder.path(), kKeyboard, logged_steps());
    EXPECT_NE(outcome.status, 0);
    EXPECT_TRUE(outcome.screen.ends_with("\n<<<  Wrong Definition of the Base Point  >>>\n")) << outcome.screen;
    EXPECT_FALSE(fs::exists(folder / "engine.log")) << "no period ran";
    // Only the three decks remain once screen.txt is left out: no log or output was written.
    EXPECT_EQ(folder_contents(folder.path(), {"screen.txt"}).size(), 3U) << "only the three inputs";
}

// A run that fails late (here: the diagram step of its third period) leaves the outputs of the
// earlier run byte for byte, serial or with jobs, and no file of its own.
TEST(SweepFlow, AFailedRunLeavesTheEarlierOutputsByteForByte) {
    TempFolder folder;
    prepare_sweep(folder, "2\n1. 2.\n", 1);
    SweepOptions options;
    options.edi_folder = "edi";
    options.table_file = "table.csv";
    options.keep_work = "kept";
    ASSERT_EQ(run_driver_in(folder.path(), kKeyboard, logged_steps(), options).status, 0);
    // The screen and logs are rewritten by each run, and periods.dat is rewritten below.
    const std::vector<std::string> not_compared{"screen.txt", "engine.log", "diagram.log", "periods.dat"};
    const std::map<std::string, std::string> before = folder_contents(folder.path(), not_compared);
    ASSERT_TRUE(before.contains("DIAG2.PRN") && before.contains("edi/Far_field.edi") && before.contains("table.csv") &&
                before.contains("kept/wr_2y.wkf"));

    BatchSteps failing = logged_steps();
    // Reads all answers into a string and throws for the third period's, which start diag3. Any
    // other answers go to the original step through a fresh stream.
    failing.diagram = [diagram = failing.diagram](std::istream& answers, std::ostream& screen) {
        const std::string text{std::istreambuf_iterator<char>(answers), {}};
        if (text.starts_with("diag3\n")) throw FatalError("<<<  the third period fails  >>>");
        std::istringstream again(text);
        diagram(again, screen);
    };
    for (const int jobs : {1, 2}) {
        SCOPED_TRACE("--jobs " + std::to_string(jobs));
        // Four periods, so the run writes its first two, under the earlier run's names DIAG1.PRN
        // and DIAG2.PRN, before it fails.
        write_file(folder / "periods.dat", "4\n5. 6. 7. 8.\n");
        options.jobs = jobs;
        const Outcome failed = run_driver_in(folder.path(), kKeyboard, failing, options);
        EXPECT_NE(failed.status, 0);
        EXPECT_TRUE(failed.screen.ends_with("<<<  the third period fails  >>>\n")) << failed.screen;
        // The earlier outputs, EDI files, table and kept work files included, must be unchanged
        // byte for byte.
        EXPECT_EQ(folder_contents(folder.path(), not_compared), before);
    }
}

TEST(SweepFlow, HundredPeriodsAreAcceptedAndTaggedWithoutBlanks) {
    TempFolder folder;
    std::string periods = "100\n";
    for (int i = 1; i <= 100; ++i) periods += std::to_string(i) + ".\n";
    prepare_sweep(folder, periods, 1);
    const Outcome outcome = run_driver_in(folder.path(), kKeyboard, light_steps());
    ASSERT_EQ(outcome.status, 0) << outcome.screen;

    const std::string engine_log = read_file(folder / "engine.log");
    const std::string diagram_log = read_file(folder / "diagram.log");
    // Tags of one, two and three digits appear with no blanks in every file name.
    for (const std::string k : {"9", "10", "100"}) {
        EXPECT_NE(engine_log.find("\npr_" + k + "x.prn\n"), std::string::npos) << k;
        EXPECT_NE(engine_log.find("\nwr_" + k + "y.wkf\n"), std::string::npos) << k;
        EXPECT_NE(diagram_log.find("diag" + k + "\nwr_" + k + "x.wkf\n"), std::string::npos) << k;
        EXPECT_TRUE(fs::exists(folder / ("PR_" + k + "X.PRN"))) << k;
        EXPECT_TRUE(fs::exists(folder / ("DIAG" + k + ".PRN"))) << k;
    }
    const std::vector<std::string> table = split_lines(read_file(folder / "response.dat"));
    // 100 period lines, then one point section: 3 lines plus six blocks of 4 head lines and 100
    // period lines each.
    ASSERT_EQ(table.size(), 100U + 1U * (3U + 6U * 104U));
    EXPECT_EQ(table[99], " Period    100.00000");
    // 100 period lines, 3 point lines and the first block's 4 head lines lead to period 1's value
    // line. Period 1 shows as 0.10000E+01 without the scale factor, and period 2 as 2.00000E+00
    // with it.
    const std::size_t first_values = 100 + 3 + 4;
    EXPECT_EQ(table[first_values].substr(0, 12), " 0.10000E+01");
    EXPECT_EQ(table[first_values + 1].substr(0, 12), " 2.00000E+00");
    EXPECT_EQ(table[first_values + 99].substr(0, 12), " 1.00000E+02");
}

TEST(SweepFlow, ThePeriodJustBelowTheLimitOfTheReportsIsTabulated) {
    TempFolder folder;
    // 9999994 is passed in the five-decimal E form as 9.99999E+06, so the table shows 9999990,
    // which fills all 13 places of the period field.
    prepare_sweep(folder, "2\n9999994. 0.5\n", 1);
    const Outcome outcome = run_driver_in(folder.path(), kKeyboard, light_steps());
    ASSERT_EQ(outcome.status, 0) << outcome.screen;
    const std::vector<std::string> table = split_lines(read_file(folder / "response.dat"));
    ASSERT_GE(table.size(), 2U);
    EXPECT_EQ(table[0], " Period9999990.00000");
    EXPECT_EQ(table[1], " Period      0.50000");
}

}  // namespace
}  // namespace sheet::batch::testing
