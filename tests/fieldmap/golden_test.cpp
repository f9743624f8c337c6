// End-to-end runs of the field output program on the fixture work file, compared line by line
// with checked-in outputs: a report with dynamic-range changes, two profiles and a matrix file.
#include <gtest/gtest.h>

#include "run_support.hpp"
#include "work_file_fixture.hpp"

namespace sheet::testing {
namespace {

struct GoldenCase {
    const char* name;
    const char* answers;
    const char* output_file;  // as the program names it
    const char* golden;
};

const GoldenCase kCases[] = {
    // Maps of a sub-area (columns 2..15, rows 3..30) in a print file, with the scale options
    // S: cube root, Et: none, Jz: lg|A|, Ht: signed lg Amax/|A|, Hz: none.
    {"Report", "fixture\n1\nreport\n1 0 -1 -2 0\n2 15\n3 30\n", "REPORT.PRN", "report.prn"},
    {"ProfileAlongX", "fixture\n2\nprofx\n1 16\n5 5\n-8000 -8000\n", "profx.DAT", "profile_x.dat"},
    {"ProfileAlongY", "fixture\n2\nprofy\n5 5\n1 32\n0 0\n", "profy.DAT", "profile_y.dat"},
    {"Matrix", "fixture\n2\nmatrix.dat\n2 15\n3 30\n100.5,-250\n", "matrix.dat", "matrix.dat"},
};

class Golden : public FieldmapTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, OutputMatchesCheckedInFile) {
    const GoldenCase& c = GetParam();
    write_fixture_work_file("fixture.wkf");
    const RunResult run = run_in_process(c.answers);
    ASSERT_EQ(run.status, 0) << run.screen;
    expect_matches_golden(contents(c.output_file), c.golden);
    expect_matches_golden(run.screen, std::string(c.golden) + ".screen");
}

INSTANTIATE_TEST_SUITE_P(Fieldmap, Golden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sheet::testing
