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
    std::string x_path = "wx.wkf";
    std::string answers = "report\nwx\nwy\n00111111\npoints\n";
};

// The block of a file that starts at `record`.
Block& block_at(WorkFileSpec& spec, std::int32_t record) {
    for (Block& b : spec.blocks) {
        if (b.record == record) return b;
    }
    throw std::logic_error("no block at record " + std::to_string(record));
}

const WorkFilePlan kPlan = record_plan(kNXY).work;

struct HostileCase {
    const char* name;
    std::function<void(DiagramRun&)> change;
    std::string file_line;  // the line before the message: the file's name, or the error number
    std::string message;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string file_line(const std::string& name) { return " <<<  File= " + fmt::field(name, 32) + "  >>>"; }

const std::vector<HostileCase>& hostile_cases() {
    static const std::vector<HostileCase> cases{
        {"NaNInTotalExOfTheSecondFile", [](DiagramRun& r) { block_at(r.y, kPlan.total_ex).re[100] = kNaN; },
         file_line("wy.wkf"), kNotFinite},
        {"InfinityInTheNormalConductance",
         [](DiagramRun& r) { block_at(r.x, kPlan.normal_conductance).re[kNXY - 1] = kInf; }, file_line("wx.wkf"),
         kNotFinite},
        {"NaNInAPlaneNoTableShows",
         [](DiagramRun& r) {
             block_at(r.x, kPlan.source_y).im[0] = -kInf;
             r.answers = "report\nwx\nwy\n00000000\npoints\n";
         },
         file_line("wx.wkf"), kNotFinite},
        {"FirstWorkFileIsThePrintFile", [](DiagramRun& r) { r.answers = "report\nREPORT.PRN\nwy\n00111111\npoints\n"; },
         file_line("REPORT.PRN"), kIsPrintFile},
        {"SecondWorkFileIsThePrintFileSpelledAnotherWay",
         [](DiagramRun& r) { r.answers = "report\nwx\n./REPORT.PRN\n00111111\npoints\n"; }, file_line("./REPORT.PRN"),
         kIsPrintFile},
        {"PointFileIsThePrintFile", [](DiagramRun& r) { r.answers = "report\nwx\nwy\n00111111\nREPORT.PRN\n"; },
         file_line("REPORT.PRN"), kIsPrintFile},
        // A print file must be new: naming it after a work file refuses the print file instead.
        {"PrintFileNamedAfterAWorkFile",
         [](DiagramRun& r) {
             r.x_path = "WX.WKF";
             r.answers = "wx.wkf\nWX.WKF\nwy\n00111111\npoints\n";
         },
         "      IOstat=   17", "<<<  PRNT_FILE open error     "},  // EEXIST
    };
    return cases;
}

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DiagramHostile : public sheet::testing::TempDirTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(DiagramHostile, EndsWithItsMessageAndChangesNoInput) {
    const HostileCase& c = GetParam();
    DiagramRun run;
    c.change(run);
    write_work_file(run.x_path, run.x);
    write_work_file("wy.wkf", run.y);
    std::ofstream("points.dat") << " &OUTPUT_POINTS NDIAG=2, PDG='A','B', IDG=3,7, JDG=2,9, NBASE=1 &END\n";
    std::map<std::string, std::string> inputs;
    for (const std::string& path : {run.x_path, std::string("wy.wkf"), std::string("points.dat")}) {
        inputs[path] = bytes_of(path);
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
    EXPECT_EQ(lines[lines.size() - 2].substr(0, c.file_line.size()), c.file_line) << message;
    for (const auto& [path, bytes] : inputs) {
        EXPECT_EQ(bytes_of(path), bytes) << path << " was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DiagramHostile, ::testing::ValuesIn(hostile_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sheet::diagram::testing
