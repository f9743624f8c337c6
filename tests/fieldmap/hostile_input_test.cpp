// Hostile inputs that once gave maps of NaN or lost a user's file: a work file whose planes hold
// NaN or infinity is a damaged file; an output named after the work file is refused; a wrong
// answer or a damaged work file leaves an earlier report or data file as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/work_file.hpp"
#include "common/work_reader.hpp"
#include "run_support.hpp"
#include "work_file_fixture.hpp"

namespace sheet::testing {
namespace {

const std::string kDialogue = " <<< QX_FIELD_Program  Error :  ";
const std::string kRoutine = " <<< QXFIELD Routine  Error  :  ";
const std::string kNotFinite = kRoutine + "WorkFile holds NaN or Infinity  ";
const std::string kIsWorkFile = kDialogue + "Output File is the WorkFile     ";

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Overwrites value (i, j) of the real (part 0) or imaginary (part 1) plane of a block of the
// fixture's 16 x 32 grid.
void patch_cell(const std::string& path, std::int32_t record, int part, int i, int j, float value) {
    constexpr int kNX = 16, kNY = 32;
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((std::int64_t{record} - 1) * kWorkRecordLength +
            4 * (std::int64_t{part} * kNX * kNY + (i - 1) * kNY + (j - 1)));
    f.write(reinterpret_cast<const char*>(&value), sizeof value);
}

std::int32_t record_of(ComplexBlock block) { return block_record(Creator::QX, block, 16 * 32); }
std::int32_t record_of(RealBlock block) { return *block_record(Creator::QX, block, 16 * 32); }

// Earlier outputs of a good run that a failed run must leave alone.
const char* const kEarlierReport = "an earlier complete report\n";
const char* const kEarlierData = "an earlier complete data set\n";

struct HostileCase {
    const char* name;
    std::function<void()> prepare;  // beyond fixture.wkf, REP.PRN and out.dat
    const char* answers;
    std::string last_line;
    std::vector<std::string> survivors;  // files whose bytes the run must not change
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const std::vector<HostileCase>& hostile_cases() {
    static const std::vector<HostileCase> cases{
        // NaN or infinity in a plane: no map or data set of such values.
        {"NaNInTotalEx",
         [] { patch_cell("fixture.wkf", record_of(ComplexBlock::TotalEx), 0, 3, 7, kNaN); },
         "fixture\n1\nrep\n0 0 0 0 0\n1 16\n1 32\n",
         kNotFinite,
         {"REP.PRN", "fixture.wkf"}},
        {"InfinityInConductance",
         [] { patch_cell("fixture.wkf", record_of(RealBlock::Conductance), 0, 16, 32, kInf); },
         "fixture\n2\nout\n1 16\n1 32\n0 0\n",
         kNotFinite,
         {"out.DAT"}},
        {"NaNInImaginaryHzOutsideTheArea",
         [] { patch_cell("fixture.wkf", record_of(ComplexBlock::TotalHz), 1, 16, 1, -kInf); },
         "fixture\n2\nout\n1 4\n5 5\n0 0\n",
         kNotFinite,
         {"out.DAT"}},
        {"NaNInTheDipoleSource",
         [] { patch_cell("fixture.wkf", record_of(ComplexBlock::SourceX), 1, 4, 8, kNaN); },
         "fixture\n1\nrep\n0 0 0 0 0\n",
         kNotFinite,
         {"REP.PRN"}},
        // An output named after the work file, by any spelling or link.
        {"DataFileIsTheWorkFile", [] {}, "fixture\n2\nfixture.wkf\n", kIsWorkFile, {"fixture.wkf"}},
        {"DataFileIsTheWorkFileSpelledAnotherWay",
         [] { std::filesystem::create_directory("sub"); },
         "fixture\n2\nsub/../fixture.wkf\n",
         kIsWorkFile,
         {"fixture.wkf"}},
        {"DataFileIsAHardLinkToTheWorkFile",
         [] { std::filesystem::create_hard_link("fixture.wkf", "link.DAT"); },
         "fixture\n2\nlink\n",
         kIsWorkFile,
         {"fixture.wkf"}},
        {"PrintFileIsTheWorkFile",
         [] { std::filesystem::copy_file("fixture.wkf", "W.WKF"); },
         "W.WKF\n1\nw.wkf\n",
         kIsWorkFile,
         {"W.WKF"}},
        // Wrong answers and damaged work files found after the output was named.
        {"WrongColumnsKeepEarlierData",
         [] {},
         "fixture\n2\nout\n0 5\n1 5\n",
         kRoutine + "Wrong  Definition of  X(I)      ",
         {"out.DAT"}},
        {"OneCellKeepsEarlierReport",
         [] {},
         "fixture\n1\nrep\n0 0 0 0 0\n5 5\n7 7\n",
         kRoutine + "Wrong  Definition of  X(I),Y(J) ",
         {"REP.PRN"}},
        {"AnswersEndBeforeTheCorner",
         [] {},
         "fixture\n2\nout\n1 16\n1 32\n",
         "<<<  Unexpected end of input  >>>",
         {"out.DAT"}},
        {"UnfinishedRunKeepsEarlierReport",
         [] {
             FixtureOptions o;
             o.complete = false;
             write_fixture_work_file("fixture.wkf", o);
         },
         "fixture\n1\nrep\n0 0 0 0 0\n",
         kRoutine + "QXPROG OutPut Step not executed ",
         {"REP.PRN"}},
        {"TruncatedWorkFileKeepsEarlierData",
         [] { std::filesystem::resize_file("fixture.wkf", (record_of(ComplexBlock::TotalEx) - 1) * 4096 + 100); },
         "fixture\n2\nout\n1 16\n1 32\n",
         kRoutine + "WorkFile is too short or damaged",
         {"out.DAT"}},
    };
    return cases;
}

class HostileInput : public FieldmapTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileInput, EndsWithItsMessageAndLosesNoFile) {
    const HostileCase& c = GetParam();
    write_fixture_work_file("fixture.wkf");
    put_file("REP.PRN", kEarlierReport);
    put_file("out.DAT", kEarlierData);
    c.prepare();
    std::map<std::string, std::string> before;
    for (const std::string& file : c.survivors) before[file] = contents(file);

    const RunResult run = run_in_process(c.answers);
    EXPECT_NE(run.status, 0);
    const std::vector<std::string> lines = split_lines(run.screen);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.last_line) << run.screen;
    for (const auto& [file, bytes] : before) EXPECT_EQ(contents(file), bytes) << file << " was changed";
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
            << "a temporary file was left: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Fieldmap, HostileInput, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

using HostileRun = FieldmapTest;

// The program itself gives a failure status for a plane of NaN.
TEST_F(HostileRun, ProgramFailsOnAPlaneOfNaN) {
    write_fixture_work_file("fixture.wkf");
    patch_cell("fixture.wkf", record_of(ComplexBlock::TotalEy), 0, 1, 1, kNaN);
    const RunResult run = run_program("fixture\n1\nrep\n0 0 0 0 0\n1 16\n1 32\n");
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.screen.ends_with(kNotFinite + "\n")) << run.screen;
    EXPECT_FALSE(std::filesystem::exists("REP.PRN"));
}

// A good run replaces an earlier output whole.
TEST_F(HostileRun, GoodRunReplacesAnEarlierOutput) {
    write_fixture_work_file("fixture.wkf");
    put_file("out.DAT", kEarlierData);
    const RunResult run = run_in_process("fixture\n2\nout\n1 16\n5 5\n0 0\n");
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string data = contents("out.DAT");
    EXPECT_EQ(data.find(kEarlierData), std::string::npos);
    EXPECT_NE(data.find("Profile_Y"), std::string::npos);
}

}  // namespace
}  // namespace sheet::testing
