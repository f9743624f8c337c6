// Checks a response table line by line against the diagram reports it was gathered from, read
// here on their own terms: each diagram line found by its label.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sheet::batch::testing {

// The table `table` in `folder` of a sweep over periods 1..N with `points` points: the period
// lines, and per point two empty lines, the point line of the last report (150 characters),
// six blocks (empty line, title, empty line, direction head, one line per period). The period
// of each line reads as in `period_texts` (" 0.50000E+00" on the first line, " 1.00000E+01"
// with the scale factor on the later ones); the moduli read exactly as in the reports, the phases agree with the
// reports' F12.3 to the digits both hold.
void expect_response_table(const std::filesystem::path& folder, const std::string& table,
                           const std::vector<std::string>& period_texts, std::size_t points);

}  // namespace sheet::batch::testing
