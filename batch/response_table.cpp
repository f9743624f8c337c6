#include "batch/response_table.hpp"

#include "common/edit_list.hpp"
#include "common/errors.hpp"

namespace sheet::batch {

namespace {

// The width the point line is kept at when it is stored and written back.
constexpr std::size_t kPointLineWidth = 150;

constexpr std::array<std::string_view, kDiagrams> kBlockTitles{
    "                           Mod_R_Main [Ohmm]", "                           Arg_Z_Main [degrees]",
    "                           Mod_R_Adnl [Ohmm]", "                           Arg_Z_Adnl [degrees]",
    "                           Mod_V   ",          "                           Arg_V   ",
};

// A diagram report read line by line, with the line number for messages.
class ReportLines {
public:
    ReportLines(std::istream& in, std::string_view name) : in_(in), name_(name) {}

    bool next(std::string& line) {
        if (!std::getline(in_, line)) return false;
        // number_ counts the lines read so far, so a failure message can name the line.
        ++number_;
        return true;
    }

    std::string require() {
        std::string line;
        // Running out where a line is due is fatal; number_ is then the last line read.
        if (!next(line)) fail("ends after line " + std::to_string(number_));
        return line;
    }

    void skip() { require(); }

    // Reads the line due with `list` into twelve values.
    DirectionValues values(const fmt::EditList& list) {
        const std::string line = require();
        std::vector<fmt::ReadValue> read;
        try {
            read = list.read(line);
        } catch (const fmt::FormatReadError&) {
            // fail throws, so the values below are never built from a line that did not read.
            fail("holds no number where one is due in line " + std::to_string(number_));
        }
        DirectionValues v{};
        // Fewer than twelve values leave the rest at zero, and any values past twelve are ignored.
        for (std::size_t k = 0; k < v.size() && k < read.size(); ++k) v[k] = read[k].real4;
        return v;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw FatalError("<<<  Diagram report " + std::string(name_) + " " + what + "  >>>");
    }

private:
    std::istream& in_;
    std::string_view name_;
    int number_ = 0;
};

// Matches a line such as "     Point 1": "Point" in columns 6 to 10. Shorter lines never match.
bool is_point_line(std::string_view line) { return line.size() >= 10 && line.substr(5, 5) == "Point"; }

PointResponse read_point(ReportLines& lines, const std::string& point_line) {
    static const fmt::EditList moduli("(25X,12E12.4)");
    static const fmt::EditList phases("(25X,12F12.3)");
    PointResponse p;
    p.line = fmt::field(point_line, kPointLineWidth);
    auto& d = p.diagrams;
    // The layout is fixed: a skipped line, four lines of values, a skipped line, two lines of
    // values.
    lines.skip();  // the impedance tensor
    d[static_cast<std::size_t>(Diagram::ModRMain)] = lines.values(moduli);
    d[static_cast<std::size_t>(Diagram::ArgZMain)] = lines.values(phases);
    d[static_cast<std::size_t>(Diagram::ModRAdnl)] = lines.values(moduli);
    d[static_cast<std::size_t>(Diagram::ArgZAdnl)] = lines.values(phases);
    lines.skip();  // the tipper
    d[static_cast<std::size_t>(Diagram::ModV)] = lines.values(moduli);
    d[static_cast<std::size_t>(Diagram::ArgV)] = lines.values(phases);
    return p;
}

// The point line of point p: from the last report that holds the point.
const std::string& point_line(const std::vector<PeriodResponse>& periods, std::size_t p) {
    // The search runs from the last period back, so the latest report that has point p gives its
    // line.
    for (auto it = periods.rbegin(); it != periods.rend(); ++it) {
        if (p < it->points.size()) return it->points[p].line;
    }
    // A static empty string, since a reference is returned and a local would dangle.
    static const std::string none;
    return none;
}

void write_block(std::ostream& out, const std::vector<PeriodResponse>& periods, std::size_t p, std::size_t diagram) {
    static const fmt::EditList title("(/,A,/)");
    // Twelve column labels, 0 to 165 in steps of 15, one for each value of DirectionValues.
    static const fmt::EditList head("(4X,'Period',6X,12(I3,9X))");
    static const fmt::EditList lines("(E12.5,1P,12E12.4)");
    static const DirectionValues kNone{};
    out << title.write({kBlockTitles[diagram]});
    out << head.write({0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165});
    // One statement for all periods: the scale factor set on the first line stays in force.
    fmt::Items items;
    for (const PeriodResponse& period : periods) {
        items.emplace_back(period.T);
        // A period whose report lacks point p still writes its period, with twelve zeros.
        const DirectionValues& v = p < period.points.size() ? period.points[p].diagrams[diagram] : kNone;
        fmt::append(items, std::span<const float>(v));
    }
    out << lines.write(items);
}

}  // namespace

PeriodResponse read_diagram_report(std::istream& report, std::string_view name) {
    static const fmt::EditList period("(10X,F13.5)");
    ReportLines lines(report, name);
    for (int k = 1; k < 5; ++k) lines.skip();
    PeriodResponse result;
    const std::string line5 = lines.require();
    try {
        result.T = period.read(line5).at(0).real4;
    } catch (const fmt::FormatReadError&) {
        lines.fail("holds no period in line 5");
    }
    std::string line;
    while (lines.next(line)) {
        // Lines that are neither point lines nor part of a point's block are passed over.
        if (is_point_line(line)) result.points.push_back(read_point(lines, line));
    }
    return result;
}

std::string period_line(float T) {
    static const fmt::EditList list("(' Period',F13.5)");
    return list.write({T});
}

void write_response_table(std::ostream& out, const std::vector<PeriodResponse>& periods) {
    static const fmt::EditList point("(2/,A)");
    if (periods.empty()) return;
    // The point count comes from the last period, as point_line also searches from the last period
    // first.
    const std::size_t P = periods.back().points.size();
    for (std::size_t p = 0; p < P; ++p) {
        out << point.write({point_line(periods, p)});
        for (std::size_t d = 0; d < kDiagrams; ++d) write_block(out, periods, p, d);
    }
}

}  // namespace sheet::batch
