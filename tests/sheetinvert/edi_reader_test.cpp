// Reading EDI files: the suite's own files read back to the values written (in the suite's time
// convention and units, in the grid's axes, at the station's place), another program's style of
// file with its EMPTY values and missing variances, and the one-line errors of broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "batch/edi_file.hpp"
#include "sheetinvert/edi_reader.hpp"

namespace sheet::inversion {
namespace {

// A field-unit impedance times 4π·1e-4 gives ohm; the other-style file test scales its expected Z
// and Z errors by this.
constexpr double kOhmPerFieldUnit = 4.0 * std::numbers::pi / 1.0e4;

// One period with a single point A1 at cell (5,9), with x = 4.5·2000 = 9000 and y = 8.5·2000 =
// 17000. The scale multiplies Z only, so the two periods differ in Z but share T.
batch::PeriodResult written_period(double period, double scale) {
    batch::PeriodResult r;
    r.period = period;
    r.model = {"round trip", 16, 16, 2000.0, 2000.0};
    batch::PointTransfer p;
    p.name = "A1";
    p.i = 5;
    p.j = 9;
    p.x = 4.5 * 2000.0;
    p.y = 8.5 * 2000.0;
    p.Z = {Complex(0.01, -0.02) * scale, Complex(0.3, 0.25) * scale, Complex(-0.28, -0.2) * scale,
           Complex(-0.015, 0.005) * scale};
    p.T = {Complex(0.12, -0.04), Complex(-0.07, 0.09)};
    r.points.push_back(p);
    return r;
}

TEST(EdiReader, TheSuitesOwnFileReadsBackToTheValuesWritten) {
    const std::vector<batch::PeriodResult> periods{written_period(10.0, 1.0), written_period(1.0, 3.0)};
    // The file is written with this origin and an azimuth of 30. in_axes turns the read values
    // back into the grid's axes before they are compared.
    const batch::SurveyOrigin origin{{-30.0, 150.0}, 30.0};
    std::istringstream text(batch::edi_text(periods, 0, "A1", {origin, 0.05, "2026-12-15"}));
    const EdiStation s = read_edi(text, "A1.edi");
    EXPECT_EQ(s.name, "A1");
    ASSERT_TRUE(s.place);
    const batch::PlanePoint at = batch::plane_point_of(origin, *s.place);
    // 16000 is half of the 16 · 2000 m grid width, so the plane point read back is measured from
    // the grid's centre.
    EXPECT_NEAR(at.x, 4.5 * 2000.0 - 16000.0, 0.05);  // a millisecond of arc is 3 cm
    EXPECT_NEAR(at.y, 8.5 * 2000.0 - 16000.0, 0.05);
    ASSERT_EQ(s.samples.size(), 2u);
    for (const EdiSample& read : s.samples) {
        // The read order of the two samples is not assumed; a period below 5 picks the 1 s period
        // (scale 3), otherwise the 10 s one.
        const batch::PointTransfer& p = (read.period < 5.0 ? periods[1] : periods[0]).points[0];
        EXPECT_NEAR(read.period, read.period < 5.0 ? 1.0 : 10.0, 1e-9);
        const EdiSample grid = in_axes(read, origin.azimuth);
        // The Z error written is the floor 0.05·sqrt(|Zxy·Zyx|). At scale 1, Zxy·Zyx = -0.034 -
        // 0.13i, so the floor is 0.05·0.3666 ≈ 0.0183.
        const double floor = 0.05 * std::sqrt(std::abs(p.Z[1] * p.Z[2]));
        for (std::size_t c = 0; c < 4; ++c) {
            // The tolerance is relative to |Zxy|, so the same check holds at scale 1 and scale 3.
            EXPECT_NEAR(std::abs(grid.Z[c] - p.Z[c]), 0.0, 2e-6 * std::abs(p.Z[1])) << c;
            EXPECT_NEAR(grid.Z_error[c], floor, 1e-6 * floor) << c;
        }
        for (std::size_t c = 0; c < 2; ++c) {
            EXPECT_NEAR(std::abs(grid.T[c] - p.T[c]), 0.0, 1e-6) << c;
            EXPECT_NEAR(grid.T_error[c], 0.05, 1e-9) << c;
        }
    }
}

TEST(EdiReader, AFileInAnotherProgramsStyleIsRead) {
    // SUITE_TEST_DATA is a path macro set outside this file, naming the root of the test data.
    const EdiStation s = read_edi_file(std::filesystem::path(SUITE_TEST_DATA) / "sheetinvert/data/other_style.edi");
    EXPECT_EQ(s.name, "KB07");
    ASSERT_TRUE(s.place);
    EXPECT_DOUBLE_EQ(s.place->latitude, -23.5);  // REFLAT, in degrees, minutes and seconds
    EXPECT_DOUBLE_EQ(s.place->longitude, 133.25);
    ASSERT_EQ(s.samples.size(), 2u);
    const EdiSample& first = s.samples[0];
    EXPECT_DOUBLE_EQ(first.period, 100.0);
    EXPECT_TRUE(first.has_Z);
    EXPECT_TRUE(first.has_T);
    // e^(+iωt) and field units in the file: conjugated, and in ohm.
    EXPECT_NEAR(std::abs(first.Z[1] - Complex(2.0, -1.5) * kOhmPerFieldUnit), 0.0, 1e-12);
    EXPECT_NEAR(first.Z_error[1], 0.3 * kOhmPerFieldUnit, 1e-12);
    EXPECT_EQ(first.Z_error[0], 0.0);  // EMPTY: left out
    EXPECT_EQ(first.Z_error[2], 0.0);  // no variance: the error floor will set it
    EXPECT_NEAR(std::abs(first.T[0] - Complex(0.1, -0.05)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(s.samples[1].Z[0] - Complex(0.5, 0.25) * kOhmPerFieldUnit), 0.0, 1e-12);
    EXPECT_NEAR(s.samples[1].Z_error[0], 0.2 * kOhmPerFieldUnit, 1e-12);
}

// Each case changes one piece of a valid file, and the expected message names the file and the
// line where reading stopped.
TEST(EdiReader, ABrokenFileIsRefusedNamingItsLine) {
    const std::string good =
        ">HEAD\n  DATAID=\"M\"\n  LAT=10:00:00 LONG=20:00:00\n>FREQ //2\n  1.0 0.1\n>ZXYR //2\n  1 2\n"
        ">ZXYI //2\n  1 2\n>END\n";
    std::istringstream valid(good);
    EXPECT_EQ(read_edi(valid, "x.edi").samples.size(), 2u);
    // Replaces the first occurrence of `from`, which must be present in `good`; otherwise find
    // returns npos and replace throws.
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Messages are matched as substrings, so a case can give only a prefix, as in "a block's count
    // is", or leave out the line number, as in the LAT/LONG case.
    const struct {
        std::string text, message;
    } cases[] = {
        {changed(">END\n", ""), "x.edi:9: the file ends before its >END line"},
        {changed("  1 2\n>ZXYI", "  1\n>ZXYI"), "x.edi:8: the block ZXYR has 1 of 2 values"},
        {changed(">ZXYI //2\n  1 2", ">ZXYI //2\n  1 two"), "x.edi:9: not a number in the block ZXYI: two"},
        {changed(">FREQ //2\n  1.0 0.1\n", ""), "x.edi:8: the file has no >FREQ block"},
        {changed(">ZXYR //2\n  1 2", ">ZXYR //3\n  1 2 3"), "x.edi:6: the block ZXYR has 3 values for 2 frequencies"},
        {changed(">FREQ //2", ">FREQ //2.5"), "x.edi:4: a block's count is not a whole number: //2.5"},
        {changed(">FREQ //2", ">FREQ //2E33"), "x.edi:4: a block's count is too large: //2E33"},
        {changed(">FREQ //2", ">FREQ //INF"), "x.edi:4: a block's count is"},
        {changed(">END", ">=SPECTRASECT\n>END"), "x.edi:10: spectra are not read"},
        {"DATAID=\"M\"\n" + good, "x.edi:1: an EDI file starts with its >HEAD section"},
        {changed("LAT=10:00:00", "LAT=10:75:00"), "the station's LAT/LONG are not degrees"},
        {changed("  1.0 0.1", "  1.0 0.0"), "x.edi:4: a frequency is not above 0"},
    };
    // A read that does not throw fails the case. A thrown error must hold its message on a single
    // line.
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        try {
            read_edi(in, "x.edi");
            ADD_FAILURE() << "read: " << c.message;
        } catch (const EdiError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
}

// Colon-separated values are degrees, minutes and seconds. For "-0:00:36" the sign applies to the
// whole value, giving -36/3600 = -0.01, and the quotes are dropped. Sixty minutes, a fourth field,
// a word or an empty field gives no value.
TEST(EdiReader, DegreesAsTheFilesWriteThem) {
    const struct {
        const char* text;
        std::optional<double> degrees;
    } cases[] = {
        {"-23:30:00.00", -23.5},    {"133:15", 133.25},        {"45.125", 45.125},      {"\"-0:00:36\"", -0.01},
        {"10:60:00", std::nullopt}, {"1:2:3:4", std::nullopt}, {"north", std::nullopt}, {"10:", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> d = parse_degrees(c.text);
        // Whether a value is present must match before the value itself is compared, so *d is read
        // only when both sides have one.
        ASSERT_EQ(d.has_value(), c.degrees.has_value()) << c.text;
        if (d) {
            EXPECT_NEAR(*d, *c.degrees, 1e-12) << c.text;
        }
    }
}

}  // namespace
}  // namespace sheet::inversion
