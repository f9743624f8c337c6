// Work files of the sibling modeling programs: QY-PROG files (planes one record earlier, one
// conductance map per sheet, ten planes apart) and QW-PROG files (shifted source and field
// planes, and a T-layer map). Every block holds its own constant over a background of -999, so a
// value read from a wrong record shows in the report.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "diagram/respdiagram.hpp"
#include "golden_compare.hpp"
#include "tests/common/temp_dir.hpp"
#include "work_file_fixture.hpp"

namespace sheet::diagram::testing {
namespace {

constexpr std::int32_t NR = 1;  // 512 cells: one record per plane

// First records of the blocks, as the sibling programs lay them out.
struct SiblingLayout {
    std::int32_t normal_hx, normal_hy, normal_hz, total_hx, total_hy, total_hz;
    std::int32_t normal_s, source_x, source_y, S, total_ex, total_ey;
    std::int32_t last_record;
};

constexpr SiblingLayout kQY{5,           5 + 2 * NR,  5 + 4 * NR,  5 + 6 * NR,  5 + 8 * NR,  5 + 10 * NR, 5 + 12 * NR,
                            5 + 13 * NR, 5 + 15 * NR, 5 + 17 * NR, 5 + 18 * NR, 5 + 20 * NR, 5 + 28 * NR};
constexpr SiblingLayout kQW{5,           5 + 2 * NR,  5 + 4 * NR,  5 + 6 * NR,  5 + 8 * NR,  5 + 10 * NR, 5 + 12 * NR,
                            5 + 14 * NR, 5 + 16 * NR, 5 + 20 * NR, 5 + 22 * NR, 5 + 24 * NR, 5 + 26 * NR};

Block constant(std::int32_t record, float re, float im) {
    return {record, std::vector<float>(kNXY, re), std::vector<float>(kNXY, im)};
}

Block constant_real(std::int32_t record, float value) { return {record, std::vector<float>(kNXY, value), {}}; }

// Blocks 1 to 12 hold the values n (real part) and n/10 (imaginary part), in the order of the
// field tables: normal S, source x, source y, normal H, then S(x,y), total E, total H.
WorkFileSpec sibling_file(int k, const char* tag, const SiblingLayout& at) {
    WorkFileSpec spec = sample_file(k);
    spec.header.creator_tag = fmt::field(tag, 16);
    spec.blocks.clear();
    for (std::int32_t r = 5; r <= at.last_record; ++r) {
        spec.blocks.push_back(constant_real(r, -999.0F));
    }
    const float s = k == 1 ? 1.0F : 100.0F;  // the second file differs in every value
    spec.blocks.push_back(constant_real(at.normal_s, 1.0F * s));
    spec.blocks.push_back(constant(at.source_x, 2.0F * s, 0.2F * s));
    spec.blocks.push_back(constant(at.source_y, 3.0F * s, 0.3F * s));
    spec.blocks.push_back(constant(at.normal_hx, 4.0F * s, 0.4F * s));
    spec.blocks.push_back(constant(at.normal_hy, 5.0F * s, 0.5F * s));
    spec.blocks.push_back(constant(at.normal_hz, 6.0F * s, 0.6F * s));
    spec.blocks.push_back(constant_real(at.S, 7.0F * s));
    spec.blocks.push_back(constant(at.total_ex, 8.0F * s, 0.8F * s));
    spec.blocks.push_back(constant(at.total_ey, 9.0F * s, 0.9F * s));
    spec.blocks.push_back(constant(at.total_hx, 10.0F * s, 1.0F * s));
    spec.blocks.push_back(constant(at.total_hy, 11.0F * s, 1.1F * s));
    spec.blocks.push_back(constant(at.total_hz, 12.0F * s, 1.2F * s));
    return spec;
}

constexpr const char* kNormalRowX =
    " :(  3,  2):     1.00 :( 2.00E+00, 2.00E-01):( 3.00E+00, 3.00E-01):( 4.00E+00, 4.00E-01):"
    "( 5.00E+00, 5.00E-01):( 6.00E+00, 6.00E-01):";
constexpr const char* kTotalRowY =
    " :(  3,  2):   700.00 :( 8.00E+02, 8.00E+01):( 9.00E+02, 9.00E+01):( 1.00E+03, 1.00E+02):"
    "( 1.10E+03, 1.10E+02):( 1.20E+03, 1.20E+02):";

class SiblingFiles : public sheet::testing::TempDirTest {
protected:
    // Runs the program on the pair with the field tables only and returns the report's lines.
    std::vector<std::string> report_of(const WorkFileSpec& x, const WorkFileSpec& y) {
        write_work_file("wx.wkf", x);
        write_work_file("wy.wkf", y);
        put_file("points.dat", " &OUTPUT_POINTS NDIAG=1, IDG=3, JDG=2 &END\n");
        std::istringstream keyboard("report\nwx\nwy\n00110000\npoints\n");
        std::ostringstream screen;
        run_respdiagram(keyboard, screen);
        return split_lines(contents("REPORT.PRN"));
    }

    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(SiblingFiles, QyProgFileHasAMapPerSheet) {
    WorkFileSpec x = sibling_file(1, " QY-PROG", kQY);
    WorkFileSpec y = sibling_file(2, " QY-PROG", kQY);
    for (WorkFileSpec* spec : {&x, &y}) {
        spec->header.sheet_count = 2;
        spec->header.DZ[0] = 50.0F;
        spec->blocks.push_back(constant_real(kQY.S + 10 * NR, 70.0F));  // sheet 1
    }
    const auto lines = report_of(x, y);
    EXPECT_TRUE(has(lines, kNormalRowX));
    EXPECT_TRUE(has(lines, kTotalRowY));
    EXPECT_TRUE(has(lines, " NonUniform Layers:   z0=0.0E+00  z1=5.0E+01"));
    EXPECT_TRUE(has(lines, " S-Layer  0"));
    EXPECT_TRUE(has(lines, " S-Layer  1"));
    // The dipoles of the header belong to the first sheet.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " :Sdiple-Nmb:    Idip  :    Jdip  :"), 1);
    EXPECT_TRUE(has(lines, "     S0(x,y)           SCALE=  7.070707E-02"));
    EXPECT_TRUE(has(lines, "     S1(x,y)           SCALE=  7.070707E-01"));
    EXPECT_FALSE(has(lines, " T-Layer "));
}

TEST_F(SiblingFiles, QwProgFileHasATLayer) {
    WorkFileSpec x = sibling_file(1, "QW-PROG", kQW);
    WorkFileSpec y = sibling_file(2, "QW-PROG", kQW);
    for (WorkFileSpec* spec : {&x, &y}) {
        spec->header.sheet_count = 3;  // one sheet all the same
        spec->blocks.push_back(constant_real(5 + 21 * NR, 13.0F));
    }
    const auto lines = report_of(x, y);
    EXPECT_TRUE(has(lines, kNormalRowX));
    EXPECT_TRUE(has(lines, kTotalRowY));
    EXPECT_TRUE(has(lines, " S-Layer  0"));
    EXPECT_FALSE(has(lines, " S-Layer  1"));
    EXPECT_TRUE(has(lines, "     S0(x,y)           SCALE=  7.070707E-02"));
    EXPECT_TRUE(has(lines, " T-Layer "));
    EXPECT_TRUE(has(lines, "     Tr(x,y)           SCALE=  1.313131E-01"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " :Sdiple-Nmb:    Idip  :    Jdip  :"), 1);
}

}  // namespace
}  // namespace sheet::diagram::testing
