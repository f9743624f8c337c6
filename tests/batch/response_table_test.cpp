// The response step on hand-made diagram reports: what is read from which line, reports whose
// first point comes after thousands of lines, reports that end early, and the table's layout
// with the scale factor carried over to the later lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/response_table.hpp"
#include "batch_fixture.hpp"
#include "common/edit_list.hpp"
#include "common/errors.hpp"

namespace sheet::batch::testing {
namespace {

// The report lines the diagram step writes, in its wide forms.
std::string report_head(float T) {
    // The report head as fmt::write lays it out: two empty lines, the title in 80 places, then two
    // line ends that leave one empty line. The period then follows in F13.5 with Z0 on the fifth
    // line, which is where the reader takes T from.
    return fmt::write("(2/,' ',A80,2/,' ',7X,'T=',F13.5,' s      Z0 = (',1P,E13.6,', ',E13.6,' )')",
                      {"Hand-made report", T, 1.0e-3F, 1.0e-3F});
}

// One diagram line: the label in 23 places, then twelve values, one per direction d, each base +
// d. Moduli are written in 1P E12.4 and phases in F12.3, so base 101 gives 101, 102, ..., 112.
std::string diagram_line(const char* label, bool modulus, float base) {
    fmt::Items items{label};
    for (int d = 0; d < 12; ++d) items.emplace_back(base + static_cast<float>(d));
    return fmt::write(modulus ? "(' ',A23,1X,1P,12E12.4)" : "(' ',A23,1X,12F12.3)", items);
}

// The lines of one point; diagram n holds 100 (n + 1) + point + direction.
std::string point_block(int point, bool singular = false) {
    const float p = static_cast<float>(point);
    std::string mod_v = diagram_line("Pol.Diag. Mod_V       :", true, 500 + p);
    // The note goes in before the last character, the line end. So it follows the twelve numbers
    // on the same line, and the reader has to pass over it.
    if (singular) mod_v.insert(mod_v.size() - 1, "  <<< singular: parallel H fields >>>");
    std::ostringstream block;
    // The point line: i is the point, j is twice it, and the name P<point> sits in a field of 20,
    // so point 2 gives i=  2, j=  4 and P2. The Z and V lines between the diagrams carry no
    // diagram label.
    block << fmt::write("(2/,' <<  Point         :  ','   i=',I3,'   j=',I3,'     ',A,'  >>')",
                        {point, 2 * point, fmt::field(std::string("P").append(std::to_string(point)), 20)})
          << " Z_xx, Z_xy, Z_yx, Z_yy:       ( 1.00000E-03, 1.00000E-03)\n"
          << diagram_line("Pol.Diag. Mod_R_Main  :", true, 100 + p)
          << diagram_line("Pol.Diag. Arg_Z_Main  :", false, 200 + p)
          << diagram_line("Pol.Diag. Mod_R_Adnl  :", true, 300 + p)
          << diagram_line("Pol.Diag. Arg_Z_Adnl  :", false, 400 + p)
          << " V_zx,     V_zy        :       ( 1.00000E-02, 0.00000E+00)\n"
          << mod_v << diagram_line("Pol.Diag. Arg_V       :", false, 600 + p)
          << diagram_line("Pol.Diag. Mod_V0      :", true, 700 + p);
    return block.str();
}

// Reads from a string; DIAG1.PRN is the report name that appears in the reader's error messages.
PeriodResponse read(const std::string& text) {
    std::istringstream in(text);
    return read_diagram_report(in, "DIAG1.PRN");
}

// Every diagram n and direction d must hold 100 (n + 1) + point + d. For example, point 2, diagram
// 0, direction 3 gives 105, from the Mod_R_Main line built on base 102.
void expect_point(const PointResponse& r, int point) {
    for (std::size_t n = 0; n < kDiagrams; ++n) {
        for (std::size_t d = 0; d < 12; ++d) {
            EXPECT_FLOAT_EQ(r.diagrams[n][d], static_cast<float>(100 * (n + 1) + point + d))
                << "point " << point << ", diagram " << n << ", direction " << d;
        }
    }
}

TEST(DiagramReport, PeriodAndDiagramsOfEveryPoint) {
    // A line holding Point without the '<<  Point' start must not open a point, and the first
    // point carries the singular note on its Mod_V line.
    const std::string text =
        report_head(250.0F) + "\n ignored :    Point    line\n" + point_block(1, true) + point_block(2) + "\n\n";
    const PeriodResponse r = read(text);
    EXPECT_FLOAT_EQ(r.T, 250.0F);
    ASSERT_EQ(r.points.size(), 2U);
    expect_point(r.points[0], 1);
    expect_point(r.points[1], 2);
    const std::string line = " <<  Point         :     i=  2   j=  4     P2                    >>";
    // The stored point line is padded with blanks to 150 characters.
    EXPECT_EQ(r.points[1].line, line + std::string(150 - line.size(), ' '));
}

TEST(DiagramReport, FirstPointAfterThousandsOfTableLines) {
    // The field tables of many points come before the first point line.
    std::string tables;
    // Each line holds colons and numbers but no point start; 2500 of them must not end the search
    // for the first point.
    for (int n = 0; n < 2500; ++n) tables += " :(  1,  1):    10.00 :( 1.00000E+00, 0.00000E+00):\n";
    const PeriodResponse r = read(report_head(1.0F) + tables + point_block(3));
    ASSERT_EQ(r.points.size(), 1U);
    expect_point(r.points[0], 3);
}

TEST(DiagramReport, ReportsThatEndEarlyEndTheRun) {
    const std::string block = point_block(1);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\n\n title\n", "<<<  Diagram report DIAG1.PRN ends after line 3  >>>"},
        {report_head(1.0F) + block.substr(0, block.rfind(" Pol.Diag. Arg_V")),
         "<<<  Diagram report DIAG1.PRN ends after line 15  >>>"},
        {report_head(1.0F) + "\n\n <<  Point\n Z\n Pol.Diag. Mod_R_Main  :   1.0000E+01  what\n",
         "<<<  Diagram report DIAG1.PRN holds no number where one is due in line 10  >>>"},
    };
    for (const auto& [text, message] : cases) {
        try {
            read(text);
            // Reached only if read returns, since every case must end in FatalError.
            ADD_FAILURE() << text;
        } catch (const FatalError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
}

PointResponse point_with(const std::string& line, float value) {
    PointResponse p;
    p.line = line;
    // Every direction of every diagram gets the same value, so a token repeated twelve times is
    // the whole expected value line.
    for (auto& diagram : p.diagrams) diagram.fill(value);
    return p;
}

TEST(ResponseTable, LayoutWithScaleFactorCarriedOverAndMissingPointsAsZeros) {
    // The first report holds one point, the second two: point 2 of period 1 is zeros, and each
    // point line comes from the last report that holds the point.
    const std::vector<PeriodResponse> periods{
        {0.02F, {point_with(" <<  Point A (old)", 2.5F)}},
        {300.0F, {point_with(" <<  Point A", 7.25F), point_with(" <<  Point B", 0.125F)}},
    };
    std::ostringstream out;
    write_response_table(out, periods);
    const std::vector<std::string> lines = split_lines(out.str());
    // Per point there are two empty lines and the point line, then six blocks: empty line, title,
    // empty line, head and one line per period (two here). No period lines come first, so the
    // table opens with the empty lines.
    ASSERT_EQ(lines.size(), 2U * (3U + 6U * 6U));

    // Twelve copies, one per direction column.
    auto repeat = [](const std::string& token) {
        std::string s;
        for (int d = 0; d < 12; ++d) s += token;
        return s;
    };
    const std::vector<std::string> titles{
        "                           Mod_R_Main [Ohmm]", "                           Arg_Z_Main [degrees]",
        "                           Mod_R_Adnl [Ohmm]", "                           Arg_Z_Adnl [degrees]",
        "                           Mod_V   ",          "                           Arg_V   "};
    // The heads of the twelve direction columns, 0 to 165 in steps of 15.
    const std::string head =
        "    Period        0          15          30          45          60          75          90"
        "         105         120         135         150         165";
    // The first line prints 0.02 as 0.20000E-01 and the second prints 300 with the scale factor as
    // 3.00000E+02. Point B is absent from the first report, so its first line is zeros.
    const std::vector<std::vector<std::string>> values{
        {" 0.20000E-01" + repeat("  2.5000E+00"), " 3.00000E+02" + repeat("  7.2500E+00")},
        {" 0.20000E-01" + repeat("  0.0000E+00"), " 3.00000E+02" + repeat("  1.2500E-01")},
    };
    const std::vector<std::string> names{" <<  Point A", " <<  Point B"};
    // at walks the lines, 3 + 6 × 6 of them per point.
    std::size_t at = 0;
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(lines[at], "");
        EXPECT_EQ(lines[at + 1], "");
        EXPECT_EQ(lines[at + 2], names[p]);
        at += 3;
        for (const std::string& title : titles) {
            const std::vector<std::string> block{"", title, "", head, values[p][0], values[p][1]};
            for (std::size_t k = 0; k < block.size(); ++k) EXPECT_EQ(lines[at + k], block[k]) << title;
            at += block.size();
        }
    }
}

TEST(ResponseTable, PeriodLine) {
    // The period in 13 places with five decimals after ' Period'; 12345.5 fills 11 of them.
    EXPECT_EQ(period_line(0.02F), " Period      0.02000\n");
    EXPECT_EQ(period_line(12345.5F), " Period  12345.50000\n");
}

}  // namespace
}  // namespace sheet::batch::testing
