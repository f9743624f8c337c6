// Hostile inputs of the diagram program: a work file whose planes hold NaN or infinity is a
// damaged file, not a table of NaN; an input named after the run's print file is refused before
// it is read; no input file is ever changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/work_file.hpp"
#include "diagram/respdiagram.hpp"
#include "golden_compare.hpp"
#include "tests/common/temp_dir.hpp"
#include "work_file_fixture.hpp"

namespace sheet::diagram::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const std::string kNotFinite = "<<<  ERROR  : the work file holds NaN or infinity  >>>";
const std::string kIsPrintFile = "<<<  ERROR  : this file is the print file  >>>";

// The files and answers of one run.
struct DiagramRun {
    WorkFileSpec x = sample_file(1);
    WorkFileSpec y = sample_file(2);
    std::string xPath = "wx.wkf";
    std::string answers = "report\nwx\nwy\n00111111\npoints\n";
};

// The block of a file that starts at `record`.
Block& blockAt(WorkFileSpec& spec, std::int32_t record)
{
    for (Block& b : spec.blocks) {
        if (b.record == record) return b;
    }
    throw std::logic_error("no block at record " + std::to_string(record));
}

const WorkFilePlan kPlan = recordPlan(kNXY).work;

struct HostileCase {
    const char* name;
    std::function<void(DiagramRun&)> change;
    std::string fileLine;  // the line before the message: the file's name, or the error number
    std::string message;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string fileLine(const std::string& name)
{
    return " <<<  File= " + fmt::field(name, 32) + "  >>>";
}

const std::vector<HostileCase>& hostileCases()
{
    static const std::vector<HostileCase> cases{
        {"NaNInTotalExOfTheSecondFile", [](DiagramRun& r) { blockAt(r.y, kPlan.totalEx).re[100] = kNaN; },
         fileLine("wy.wkf"), kNotFinite},
        {"InfinityInTheNormalConductance",
         [](DiagramRun& r) { blockAt(r.x, kPlan.normalConductance).re[kNXY - 1] = kInf; }, fileLine("wx.wkf"),
         kNotFinite},
        {"NaNInAPlaneNoTableShows",
         [](DiagramRun& r) {
             blockAt(r.x, kPlan.sourceY).im[0] = -kInf;
             r.answers = "report\nwx\nwy\n00000000\npoints\n";
         },
         fileLine("wx.wkf"), kNotFinite},
        {"FirstWorkFileIsThePrintFile", [](DiagramRun& r) { r.answers = "report\nREPORT.PRN\nwy\n00111111\npoints\n"; },
         fileLine("REPORT.PRN"), kIsPrintFile},
        {"SecondWorkFileIsThePrintFileSpelledAnotherWay",
         [](DiagramRun& r) { r.answers = "report\nwx\n./REPORT.PRN\n00111111\npoints\n"; }, fileLine("./REPORT.PRN"),
         kIsPrintFile},
        {"PointFileIsThePrintFile", [](DiagramRun& r) { r.answers = "report\nwx\nwy\n00111111\nREPORT.PRN\n"; },
         fileLine("REPORT.PRN"), kIsPrintFile},
        // A print file must be new: naming it after a work file refuses the print file instead.
        {"PrintFileNamedAfterAWorkFile",
         [](DiagramRun& r) {
             r.xPath = "WX.WKF";
             r.answers = "wx.wkf\nWX.WKF\nwy\n00111111\npoints\n";
         },
         "      IOstat=   17", "<<<  PRNT_FILE open error     "},  // EEXIST
    };
    return cases;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DiagramHostile : public sheet::testing::TempDirTest,
                       public ::testing::WithParamInterface<HostileCase> {};

TEST_P(DiagramHostile, EndsWithItsMessageAndChangesNoInput)
{
    const HostileCase& c = GetParam();
    DiagramRun run;
    c.change(run);
    write_work_file(run.xPath, run.x);
    write_work_file("wy.wkf", run.y);
    std::ofstream("points.DAT") << " &OUTPUT_POINTS NDIAG=2, PDG='A','B', IDG=3,7, JDG=2,9, NBASE=1 &END\n";
    std::map<std::string, std::string> inputs;
    for (const std::string& path : {run.xPath, std::string("wy.wkf"), std::string("points.DAT")}) {
        inputs[path] = bytesOf(path);
    }

    std::istringstream keyboard(run.answers);
    std::ostringstream screen;
    std::string message;
    try {
        run_respdiagram(keyboard, screen);
        ADD_FAILURE() << "the run ended normally";
    } catch (const FatalError& error) {
        message = error.message();
    }
    const std::vector<std::string> lines = split_lines(message);
    ASSERT_GE(lines.size(), 2U) << message;
    EXPECT_EQ(lines.back(), c.message) << message;
    EXPECT_EQ(lines[lines.size() - 2].substr(0, c.fileLine.size()), c.fileLine) << message;
    for (const auto& [path, bytes] : inputs) {
        EXPECT_EQ(bytesOf(path), bytes) << path << " was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DiagramHostile, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sheet::diagram::testing
