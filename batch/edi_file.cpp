#include "batch/edi_file.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <numbers>
#include <numeric>
#include <set>
#include <string_view>

#include "common/edit_list.hpp"
#include "common/text_encoding.hpp"
#include "common/version.hpp"

namespace sheet::batch {

namespace {

constexpr double kEmpty = 1.0e32;
constexpr double kFieldUnitsPerOhm = 1.0e4 / (4.0 * std::numbers::pi);

// A coordinate or size in metres, as short as it reads back unchanged.
std::string metres(double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

std::string edi_quoted(std::string_view text) {
    std::string q(text);
    std::replace(q.begin(), q.end(), '"', '\'');
    return "\"" + q + "\"";
}

// The point's name as EDI text (printable ASCII), or its cell.
std::string point_label(const PointTransfer& p) {
    return p.name.empty() ? "cell " + std::to_string(p.i) + " " + std::to_string(p.j) : ascii_text(p.name);
}

// The periods in the order of descending frequency: ascending period.
std::vector<std::size_t> descending_frequency_order(const std::vector<PeriodResult>& periods) {
    std::vector<std::size_t> order(periods.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return periods[a].period < periods[b].period; });
    return order;
}

// One data block: its section line with "//N", then the values six to a line.
std::string block(std::string_view section, const std::vector<double>& values) {
    static const fmt::EditList list("(6(1P,E15.6))");
    fmt::Items items(values.begin(), values.end());
    return ">" + std::string(section) + " //" + std::to_string(values.size()) + "\n" + list.write(items);
}

// The values of one quantity over the periods in frequency order; EMPTY where singular.
template <class Value>
std::vector<double> series(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                           std::size_t point, Value value) {
    std::vector<double> values;
    for (std::size_t k : order) values.push_back(value(periods[k].points[point]));
    return values;
}

std::string head_section(const PointTransfer& p) {
    return ">HEAD\n"
           "  DATAID=" +
           edi_quoted(point_label(p)) +
           "\n"
           "  ACQBY=\"sheetbatch\"\n"
           "  FILEBY=\"sheetbatch\"\n"
           "  PROGVERS=\"" +
           std::string(kSuiteVersion) +
           "\"\n"
           "  STDVERS=\"SEG 1.0\"\n"
           "  MAXSECT=1\n"
           "  EMPTY=1.0E32\n"
           "  ELEV=0\n"
           "  LAT=0\n"
           "  LONG=0\n"
           "  REFTYPE=CART\n\n";
}

std::vector<std::string> singular_notes(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                                        std::size_t point) {
    std::vector<std::string> notes;
    for (std::size_t k : order) {
        const PointTransfer& p = periods[k].points[point];
        const std::string at = " at period " + metres(periods[k].period) +
                               " s: the magnetic fields of the two "
                               "polarizations are parallel";
        if (p.Z_singular) notes.push_back("SINGULAR: impedance EMPTY" + at);
        if (p.T_singular) notes.push_back("SINGULAR: tipper EMPTY" + at);
    }
    return notes;
}

std::string info_section(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                         std::size_t point) {
    const SweepModel& m = periods.front().model;
    const PointTransfer& p = periods.front().points[point];
    std::vector<std::string> lines{
        "MODEL: " + ascii_text(m.title),
        "GRID: " + std::to_string(m.NX) + " x " + std::to_string(m.NY) + " cells of " + metres(m.DX) + " m x " +
            metres(m.DY) + " m, the thin sheet at z = 0",
        "POINT: cell i=" + std::to_string(p.i) + " j=" + std::to_string(p.j) + ", centre X=" + metres(p.x) +
            " m Y=" + metres(p.y) + " m",
        "UNITS AND TIME CONVENTION: impedances in (mV/km)/nT = ohm*1E4/(4*pi), tipper dimensionless with "
        "HZ = TX*HX + TY*HY; time factor exp(+i*omega*t), every complex value being the complex conjugate of "
        "the modelling value computed with exp(-i*omega*t); X north (grid x), Y east (grid y), Z down",
    };
    if (periods.size() == 1) lines.push_back("NOTE: one frequency only; some EDI readers need two or more");
    for (std::string& note : singular_notes(periods, order, point)) lines.push_back(std::move(note));
    std::string text = ">INFO MAXINFO=" + std::to_string(lines.size()) + "\n";
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text + "\n";
}

std::string definemeas_section(const PeriodResult& first, std::size_t point) {
    const PointTransfer& p = first.points[point];
    const std::string x = metres(p.x), y = metres(p.y);
    const double hx = 0.5 * first.model.DX, hy = 0.5 * first.model.DY;
    return ">=DEFINEMEAS\n"
           "  MAXCHAN=5\n"
           "  MAXRUN=999\n"
           "  MAXMEAS=9999\n"
           "  UNITS=M\n"
           "  REFTYPE=CART\n"
           "  REFLOC=" +
           edi_quoted(point_label(p)) +
           "\n"
           "  REFLAT=0\n"
           "  REFLONG=0\n"
           "  REFELEV=0\n\n"
           ">HMEAS ID=1001.001 CHTYPE=HX X=" +
           x + " Y=" + y +
           " Z=0 AZM=0\n"
           ">HMEAS ID=1002.001 CHTYPE=HY X=" +
           x + " Y=" + y +
           " Z=0 AZM=90\n"
           ">HMEAS ID=1003.001 CHTYPE=HZ X=" +
           x + " Y=" + y +
           " Z=0 AZM=0\n"
           ">EMEAS ID=1004.001 CHTYPE=EX X=" +
           metres(p.x - hx) + " Y=" + y + " Z=0 X2=" + metres(p.x + hx) + " Y2=" + y +
           "\n"
           ">EMEAS ID=1005.001 CHTYPE=EY X=" +
           x + " Y=" + metres(p.y - hy) + " Z=0 X2=" + x + " Y2=" + metres(p.y + hy) + "\n\n";
}

std::string mtsect_section(const PointTransfer& p, std::size_t frequencies) {
    return ">=MTSECT\n"
           "  SECTID=" +
           edi_quoted(point_label(p)) +
           "\n"
           "  NFREQ=" +
           std::to_string(frequencies) +
           "\n"
           "  HX=1001.001\n"
           "  HY=1002.001\n"
           "  HZ=1003.001\n"
           "  EX=1004.001\n"
           "  EY=1005.001\n\n";
}

// The real and imaginary blocks of one complex quantity, e.g. ">ZXYR ROT=ZROT" and ">ZXYI ROT=ZROT":
// `value` gives it at a point in EDI's convention, `singular` tells where it is EMPTY.
template <class Value, class Singular>
std::string complex_blocks(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                           std::size_t point, const std::string& name, const std::string& suffix, Value value,
                           Singular singular) {
    std::string text;
    for (const bool imaginary : {false, true}) {
        const std::vector<double> values = series(periods, order, point, [&](const PointTransfer& p) {
            if (singular(p)) return kEmpty;
            const std::complex<double> v = value(p);
            return imaginary ? v.imag() : v.real();
        });
        text += block(name + (imaginary ? "I" : "R") + suffix, values);
    }
    return text;
}

std::string data_blocks(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                        std::size_t point) {
    std::vector<double> frequencies;
    for (std::size_t k : order) frequencies.push_back(1.0 / periods[k].period);
    std::string text = block("FREQ ORDER=DEC", frequencies);
    text += block("ZROT", std::vector<double>(order.size(), 0.0));
    static constexpr std::array<std::string_view, 4> kZ{"ZXX", "ZXY", "ZYX", "ZYY"};
    for (std::size_t c = 0; c < kZ.size(); ++c) {
        text += complex_blocks(
            periods, order, point, std::string(kZ[c]), " ROT=ZROT",
            [&](const PointTransfer& p) { return edi_impedance(p.Z[c]); },
            [](const PointTransfer& p) { return p.Z_singular; });
    }
    text += block("TROT", std::vector<double>(order.size(), 0.0));
    static constexpr std::array<std::string_view, 2> kT{"TX", "TY"};
    for (std::size_t c = 0; c < kT.size(); ++c) {
        text += complex_blocks(
            periods, order, point, std::string(kT[c]), ".EXP ROT=TROT",
            [&](const PointTransfer& p) { return edi_tipper(p.T[c]); },
            [](const PointTransfer& p) { return p.T_singular; });
    }
    return text;
}

std::string safe_name(const PointTransfer& p) {
    if (p.name.empty()) return "cell_" + std::to_string(p.i) + "_" + std::to_string(p.j);
    std::string name = p.name;
    for (char& c : name) {
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        if (!kept) c = '_';
    }
    return name;
}

}  // namespace

std::complex<double> edi_impedance(std::complex<double> Z) { return std::conj(Z) * kFieldUnitsPerOhm; }

std::complex<double> edi_tipper(std::complex<double> T) { return std::conj(T); }

std::string edi_text(const std::vector<PeriodResult>& periods, std::size_t point) {
    const std::vector<std::size_t> order = descending_frequency_order(periods);
    const PointTransfer& p = periods.front().points[point];
    return head_section(p) + info_section(periods, order, point) + definemeas_section(periods.front(), point) +
           mtsect_section(p, periods.size()) + data_blocks(periods, order, point) + ">END\n";
}

std::vector<std::string> edi_file_names(const std::vector<PointTransfer>& points) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const PointTransfer& p : points) {
        std::string name = safe_name(p);
        if (taken.contains(name)) name += "_" + std::to_string(p.i) + "_" + std::to_string(p.j);
        while (taken.contains(name)) name += "_";
        taken.insert(name);
        names.push_back(name + ".edi");
    }
    return names;
}

}  // namespace sheet::batch
