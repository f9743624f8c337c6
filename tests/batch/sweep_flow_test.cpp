// Whole sweeps of the driver in process, with a stand-in engine that writes complete work files
// and the real diagram step: the answer files each step is given, the files that stay and go,
// and the response table against the diagram reports it is gathered from.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.hpp"

namespace sheet::batch::testing {
namespace {

const std::string kKeyboard = "16 32\nmodel\nperiods\npoints\nresponse\n";

// The answers of one engine run as the modelling program reads them.
std::string engine_answers_of(const std::string& k, char pol, const std::string& period)
{
    const bool x = pol == 'X';
    const std::string lower(1, x ? 'x' : 'y');
    return " 16  32\npr_" + k + lower + ".prn\nmodel.dat                       \nwr_" + k + lower +
           ".wkf\ngkrn.wkg\nintllocl\n" + (x ? "0" : "-1") + "\n0.0010 1000\n" + period + "\n" +
           std::string(1, pol) + "\n----\n";
}

std::string diagram_answers_of(const std::string& k)
{
    return "diag" + k + "\nwr_" + k + "x.wkf\nwr_" + k + "y.wkf\n00112111\n" +
           "points.dat                      \n----\n";
}

void prepare_sweep(const TempFolder& folder, const std::string& periods, int nbase)
{
    write_file(folder / "model.dat", small_model_deck());
    write_file(folder / "periods.dat", periods);
    write_file(folder / "points.dat", point_deck(nbase));
}

// The diagram lines of one point of a diagram report, found by their labels: label -> numbers.
using PointDiagrams = std::map<std::string, std::vector<std::string>>;
struct ReportPoints {
    std::vector<std::string> point_lines;
    std::vector<PointDiagrams> diagrams;
};

ReportPoints report_points(const std::string& report)
{
    ReportPoints r;
    for (const std::string& line : split_lines(report)) {
        if (line.starts_with(" <<  Point")) {
            r.point_lines.push_back(line);
            r.diagrams.emplace_back();
        } else if (!r.diagrams.empty() && line.starts_with(" Pol.Diag. ") && line.size() > 24) {
            std::istringstream numbers(line.substr(24));
            std::vector<std::string>& values = r.diagrams.back()[line.substr(1, 23)];
            for (std::string v; numbers >> v;) values.push_back(v);
        }
    }
    return r;
}

const std::vector<std::string> kTitles{
    "                           Mod_R_Main [Ohmm]", "                           Arg_Z_Main [degrees]",
    "                           Mod_R_Adnl [Ohmm]", "                           Arg_Z_Adnl [degrees]",
    "                           Mod_V   ",          "                           Arg_V   "};
const std::vector<std::string> kLabels{"Pol.Diag. Mod_R_Main  :", "Pol.Diag. Arg_Z_Main  :",
                                       "Pol.Diag. Mod_R_Adnl  :", "Pol.Diag. Arg_Z_Adnl  :",
                                       "Pol.Diag. Mod_V       :", "Pol.Diag. Arg_V       :"};
const std::string kHead =
    "    Period        0          15          30          45          60          75          90"
    "         105         120         135         150         165";

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// One value line of the table against the report's diagram: moduli are written in the same
// form (1P,E12.4) and must read alike; phases (F12.3 in the report) must agree to the digits
// both forms hold.
void expect_values(const std::string& line, const std::vector<std::string>& report, bool modulus,
                   const std::string& where)
{
    ASSERT_EQ(line.size(), 12U + 12U * 12U) << where;
    ASSERT_EQ(report.size(), 12U) << where;
    for (std::size_t d = 0; d < 12; ++d) {
        const std::string token = line.substr(12 + 12 * d, 12);
        if (modulus) {
            EXPECT_EQ(trim(token), report[d]) << where << ", direction " << d;
        } else {
            const double expected = std::stod(report[d]);
            EXPECT_NEAR(std::stod(token), expected, 6e-4 + 5e-5 * std::fabs(expected)) << where;
            EXPECT_EQ(token.substr(3, 1), ".") << where << ": 1P form d.dddd";
        }
    }
}

TEST(SweepFlow, ThreePeriodsTwoPointsGiveTheTableOfTheDiagramReports)
{
    TempFolder folder;
    prepare_sweep(folder, "3\n0.5 10.\n2000.\n", 1);
    write_file(folder / "wr_old.wkf", "left over\n");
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
    EXPECT_EQ(read_file(folder / "engine.log"), engine_log);
    EXPECT_EQ(read_file(folder / "diagram.log"), diagram_log);

    for (const char* kept : {"PR_1X.PRN", "PR_3Y.PRN", "DIAG1.PRN", "DIAG2.PRN", "DIAG3.PRN",
                             "response.dat", "wr_notes.txt", "old.wkf"}) {
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    }
    for (const char* gone : {"task", "diag", "gkrn.wkg", "wr_1x.wkf", "wr_3y.wkf", "wr_old.wkf"}) {
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    }

    std::vector<ReportPoints> reports;
    for (int k = 1; k <= 3; ++k) {
        reports.push_back(report_points(read_file(folder / ("DIAG" + std::to_string(k) + ".PRN"))));
        ASSERT_EQ(reports.back().point_lines.size(), 2U);
    }
    const std::vector<std::string> table = split_lines(read_file(folder / "response.dat"));
    ASSERT_EQ(table.size(), 3U + 2U * (3U + 6U * 7U));
    EXPECT_EQ(table[0], " Period      0.50000");
    EXPECT_EQ(table[1], " Period     10.00000");
    EXPECT_EQ(table[2], " Period   2000.00000");
    std::size_t at = 3;
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(table[at], "");
        EXPECT_EQ(table[at + 1], "");
        std::string point_line = reports[2].point_lines[p];
        point_line.resize(150, ' ');
        EXPECT_EQ(table[at + 2], point_line);
        at += 3;
        for (std::size_t b = 0; b < 6; ++b) {
            EXPECT_EQ(table[at], "");
            EXPECT_EQ(table[at + 1], kTitles[b]);
            EXPECT_EQ(table[at + 2], "");
            EXPECT_EQ(table[at + 3], kHead);
            for (std::size_t i = 0; i < 3; ++i) {
                const std::string& line = table[at + 4 + i];
                const std::string where = "point " + std::to_string(p + 1) + ", block " +
                                          std::to_string(b + 1) + ", period " + std::to_string(i + 1);
                EXPECT_EQ(line.substr(0, 12), i == 0 ? " 0.50000E+00" : periods[i]) << where;
                expect_values(line, reports[i].diagrams[p].at(kLabels[b]), b % 2 == 0,
                              where);
            }
            at += 7;
        }
    }
}

TEST(SweepFlow, MissingBasePointEndsTheSweepInTheFirstDiagramStep)
{
    TempFolder folder;
    prepare_sweep(folder, "2\n1. 2.\n", 0);
    const Outcome outcome = run_driver_in(folder.path(), kKeyboard, logged_steps());
    EXPECT_NE(outcome.status, 0);
    EXPECT_TRUE(outcome.screen.ends_with("\n<<<  Wrong Definition of the Base Point  >>>\n")) << outcome.screen;
    EXPECT_EQ(read_file(folder / "engine.log"),
              engine_answers_of("1", 'X', " 1.00000E+00") + engine_answers_of("1", 'Y', " 1.00000E+00"));
    // The scratch files of the failing period stay; those already done with are gone.
    for (const char* kept : {"diag", "wr_1x.wkf", "wr_1y.wkf"}) EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    for (const char* gone : {"task", "gkrn.wkg", "response.dat"}) EXPECT_FALSE(fs::exists(folder / gone)) << gone;
}

TEST(SweepFlow, HundredPeriodsAreAcceptedAndTaggedWithoutBlanks)
{
    TempFolder folder;
    std::string periods = "100\n";
    for (int i = 1; i <= 100; ++i) periods += std::to_string(i) + ".\n";
    prepare_sweep(folder, periods, 1);
    const Outcome outcome = run_driver_in(folder.path(), kKeyboard, logged_steps());
    ASSERT_EQ(outcome.status, 0) << outcome.screen;

    const std::string engine_log = read_file(folder / "engine.log");
    const std::string diagram_log = read_file(folder / "diagram.log");
    for (const std::string k : {"9", "10", "100"}) {
        EXPECT_NE(engine_log.find("\npr_" + k + "x.prn\n"), std::string::npos) << k;
        EXPECT_NE(engine_log.find("\nwr_" + k + "y.wkf\n"), std::string::npos) << k;
        EXPECT_NE(diagram_log.find("diag" + k + "\nwr_" + k + "x.wkf\n"), std::string::npos) << k;
        EXPECT_TRUE(fs::exists(folder / ("PR_" + k + "X.PRN"))) << k;
        EXPECT_TRUE(fs::exists(folder / ("DIAG" + k + ".PRN"))) << k;
    }
    const std::vector<std::string> table = split_lines(read_file(folder / "response.dat"));
    ASSERT_EQ(table.size(), 100U + 2U * (3U + 6U * 104U));
    EXPECT_EQ(table[99], " Period    100.00000");
    const std::size_t first_values = 100 + 3 + 4;
    EXPECT_EQ(table[first_values].substr(0, 12), " 0.10000E+01");
    EXPECT_EQ(table[first_values + 1].substr(0, 12), " 2.00000E+00");
    EXPECT_EQ(table[first_values + 99].substr(0, 12), " 1.00000E+02");
}

}  // namespace
}  // namespace sheet::batch::testing
