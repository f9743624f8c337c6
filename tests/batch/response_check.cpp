/*
 * Checks a sweep's response table against the per-period reports DIAG1.PRN to DIAGN.PRN in the
 * same folder. report_points reads each report into its point header lines and, for each point,
 * the first twelve numbers of each diagram label. expect_response_table walks the table's fixed
 * layout: N period lines, then for each point two blanks and the point line, then six blocks. Each
 * block has a blank, a title, a blank, the head, and one row per period. Each row is compared with
 * that period's report: modulus blocks must match the text exactly, argument blocks only within a
 * tolerance.
 */
#include "response_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "batch_fixture.hpp"

namespace sheet::batch::testing {

namespace {

// The numbers of the diagram lines of one point, by label.
using PointDiagrams = std::map<std::string, std::vector<std::string>>;
// point_lines and diagrams grow together, so index p in each refers to the same point.
struct ReportPoints {
    std::vector<std::string> point_lines;
    std::vector<PointDiagrams> diagrams;
};

ReportPoints report_points(const std::string& report) {
    ReportPoints r;
    for (const std::string& line : split_lines(report)) {
        if (line.starts_with(" <<  Point")) {
            r.point_lines.push_back(line);
            r.diagrams.emplace_back();
        } else if (!r.diagrams.empty() && line.starts_with(" Pol.Diag. ") && line.size() > 24) {
            std::istringstream numbers(line.substr(24));
            // Characters 1 to 23 form the label, such as "Pol.Diag. Mod_R_Main  :", and the
            // numbers start at column 24.
            std::vector<std::string>& values = r.diagrams.back()[line.substr(1, 23)];
            // At most 12 values are kept per label. A label repeated within a point adds to the
            // same vector until it holds 12.
            for (std::string v; values.size() < 12 && numbers >> v;) values.push_back(v);
        }
    }
    return r;
}

const std::vector<std::string> kTitles{
    "                           Mod_R_Main [Ohmm]", "                           Arg_Z_Main [degrees]",
    "                           Mod_R_Adnl [Ohmm]", "                           Arg_Z_Adnl [degrees]",
    "                           Mod_V   ",          "                           Arg_V   "};
const std::vector<std::string> kLabels{"Pol.Diag. Mod_R_Main  :", "Pol.Diag. Arg_Z_Main  :", "Pol.Diag. Mod_R_Adnl  :",
                                       "Pol.Diag. Arg_Z_Adnl  :", "Pol.Diag. Mod_V       :", "Pol.Diag. Arg_V       :"};
const std::string kHead =
    "    Period        0          15          30          45          60          75          90"
    "         105         120         135         150         165";

// A string of only blanks gives an empty string.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The value part of one line against the report's numbers of that diagram.
void expect_values(const std::string& line, const std::vector<std::string>& report, bool modulus,
                   const std::string& where) {
    // A row is a 12-character period field plus twelve 12-character values, 156 characters in all.
    ASSERT_EQ(line.size(), 12U + 12U * 12U) << where;
    ASSERT_EQ(report.size(), 12U) << where;
    for (std::size_t d = 0; d < 12; ++d) {
        const std::string token = line.substr(12 + 12 * d, 12);
        EXPECT_EQ(token.substr(3, 1), ".") << where << ": 1P form d.dddd";
        if (modulus) {
            EXPECT_EQ(trim(token), report[d]) << where << ", direction " << d;
        } else {
            const double expected = std::stod(report[d]);
            // The tolerance grows with the value: for an expected 45 it is 6e-4 + 2.25e-3 =
            // 2.85e-3.
            EXPECT_NEAR(std::stod(token), expected, 6e-4 + 5e-5 * std::fabs(expected)) << where;
        }
    }
}

}  // namespace

void expect_response_table(const std::filesystem::path& folder, const std::string& table,
                           const std::vector<std::string>& period_texts, std::size_t points) {
    const std::size_t N = period_texts.size();
    std::vector<ReportPoints> reports;
    for (std::size_t k = 1; k <= N; ++k) {
        reports.push_back(report_points(read_file(folder / ("DIAG" + std::to_string(k) + ".PRN"))));
        ASSERT_EQ(reports.back().point_lines.size(), points) << "DIAG" << k << ".PRN";
    }
    const std::vector<std::string> lines = split_lines(read_file(folder / table));
    // For example, N=3 periods and 2 points give 3 + 2*(3 + 6*7) = 93 lines.
    ASSERT_EQ(lines.size(), N + points * (3 + 6 * (4 + N)));
    for (std::size_t i = 0; i < N; ++i) EXPECT_TRUE(lines[i].starts_with(" Period ")) << lines[i];
    std::size_t at = N;
    for (std::size_t p = 0; p < points; ++p) {
        EXPECT_EQ(lines[at], "");
        EXPECT_EQ(lines[at + 1], "");
        // The point line comes from the last period's report, padded with blanks to 150
        // characters.
        std::string point_line = reports[N - 1].point_lines[p];
        point_line.resize(150, ' ');
        EXPECT_EQ(lines[at + 2], point_line);
        at += 3;
        for (std::size_t b = 0; b < 6; ++b) {
            EXPECT_EQ(lines[at], "");
            EXPECT_EQ(lines[at + 1], kTitles[b]);
            EXPECT_EQ(lines[at + 2], "");
            EXPECT_EQ(lines[at + 3], kHead);
            for (std::size_t i = 0; i < N; ++i) {
                const std::string& line = lines[at + 4 + i];
                const std::string where = "point " + std::to_string(p + 1) + ", block " + std::to_string(b + 1) +
                                          ", period " + std::to_string(i + 1);
                EXPECT_EQ(line.substr(0, 12), period_texts[i]) << where;
                // Blocks 0, 2 and 4 are the modulus ones. A label missing from the report yields
                // an empty vector, which fails the size assertion.
                expect_values(line, reports[i].diagrams[p][kLabels[b]], b % 2 == 0, where);
            }
            at += 4 + N;
        }
    }
}

}  // namespace sheet::batch::testing
