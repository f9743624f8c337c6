// The response step: the polarization diagrams of every period and point, read back from the
// diagram reports, and the response table written from them.
#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sheet::batch {

// The twelve directions 0, 15, ..., 165 degrees of a polarization diagram.
using DirectionValues = std::array<float, 12>;

// The six diagrams the table gathers, in the order of its blocks.
enum class Diagram { ModRMain, ArgZMain, ModRAdnl, ArgZAdnl, ModV, ArgV };
inline constexpr std::size_t kDiagrams = 6;

struct PointResponse {
    std::string line;  // the report's point line, 150 characters
    std::array<DirectionValues, kDiagrams> diagrams{};
};

// What one diagram report gives: the period and the diagrams of its points in report order.
struct PeriodResponse {
    float T = 0.0F;
    std::vector<PointResponse> points;
};

// Reads a diagram report of the batch driver's diagram step (option word 00112111, wide
// numbers). The fifth line holds the period, read with (10X,F13.5). Every later line whose
// columns 6 to 10 read "Point" starts the results of a point: the next line (the impedance) is
// skipped, four lines are read with (25X,12E12.4), (25X,12F12.3), (25X,12E12.4), (25X,12F12.3)
// (Mod_R_Main, Arg_Z_Main, Mod_R_Adnl, Arg_Z_Adnl), one line (the tipper) is skipped and two
// are read with (25X,12E12.4) and (25X,12F12.3) (Mod_V, Arg_V). The scan runs to the end of the
// report however many lines precede a point line (the field tables of many points take
// thousands of lines). A report that ends early or holds no number where one is due ends the
// run with a message naming `name` and the line.
PeriodResponse read_diagram_report(std::istream& report, std::string_view name);

// The line (' Period',F13.5) that records a period read back.
std::string period_line(float T);

// The response table: per point of the last period's report, (2/,A) with its point line, then
// six blocks, each an empty line, the block title, an empty line, the direction head and one
// line per period written by the one edit list (E12.5,1P,12E12.4): the first line shows T as
// 0.dddddE+xx, the later ones, with the scale factor still in force, as d.dddddE+xx. A period
// whose report holds fewer points has zeros for the missing ones; a point line is the one of
// the last report that holds the point.
void write_response_table(std::ostream& out, const std::vector<PeriodResponse>& periods);

}  // namespace sheet::batch
