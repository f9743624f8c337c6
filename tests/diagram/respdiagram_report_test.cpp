// Golden reports of the diagram program for a pair of work files (X and Y polarization) of the
// sample model: every section of the report, with modulus and apparent-resistivity diagrams, and
// the batch driver's wide number forms.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "diagram/respdiagram.hpp"
#include "golden_compare.hpp"
#include "tests/common/temp_dir.hpp"
#include "work_file_fixture.hpp"

namespace sheet::diagram::testing {
namespace {

// Three listed points (the second, whose name ends in s, is the base point; the third lies in
// the cell where the two polarizations have parallel magnetic fields) and a generated array of
// four points in the corner of the grid.
constexpr const char* kPointDeck =
    " Output points of the sample model\n"
    " &OUTPUT_POINTS NDIAG=3,\n"
    "   PDG='P1','Base               s','Sing',\n"
    "   IDG=4,20,5, JDG=3,10,5,\n"
    "   NBASE=2, ID0=30, IDL=32, IDS=2, JD0=15, JDL=16\n"
    " &END\n";

struct ReportCase {
    const char* option;
    bool batch;
    const char* report;  // golden of the print file
    const char* screen;  // golden of the screen
};

class DiagramReport : public sheet::testing::TempDirTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(DiagramReport, MatchesGolden) {
    const ReportCase& c = GetParam();
    write_work_file("wx.wkf", sample_file(1));
    write_work_file("wy.wkf", sample_file(2));
    put_file("points.dat", kPointDeck);

    std::istringstream keyboard(std::string("report\nwx\nwy\n") + c.option + "\npoints\n");
    std::ostringstream screen;
    run_respdiagram(keyboard, screen, c.batch ? DiagramVariant::batch() : DiagramVariant::interactive());

    expect_golden(contents("REPORT.PRN"), c.report);
    expect_golden(screen.str(), c.screen);
}

INSTANTIATE_TEST_SUITE_P(
    OptionWords, DiagramReport,
    ::testing::Values(ReportCase{"00111111", false, "report_00111111.prn", "screen_00111111.txt"},
                      ReportCase{"00112111", false, "report_00112111.prn", "screen_00112111.txt"},
                      ReportCase{"00112111", true, "report_batch_00112111.prn", "screen_batch_00112111.txt"}),
    [](const auto& info) { return std::string(info.param.batch ? "Batch" : "Option") + info.param.option; });

}  // namespace
}  // namespace sheet::diagram::testing
