/*
 * Builds the EDI text of each response point from the results of all periods and writes one file
 * per point. edi_text computes the period order once (ascending period, so descending frequency)
 * and places the station from the first period's model and point. It then joins the HEAD, INFO,
 * DEFINEMEAS and MTSECT sections and the data blocks, each made by its own helper that reads the
 * same order vector and point index. The data helpers go through series, which maps each period in
 * that order to one double, and block, which writes those doubles out. write_edi_files takes the
 * stems from the first period's points, so index p must name the same point in every period.
 */
#include "batch/edi_file.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <numeric>
#include <set>
#include <string_view>

#include "batch/station_place.hpp"
#include "common/edit_list.hpp"
#include "common/name_field.hpp"
#include "common/output_file.hpp"
#include "common/version.hpp"

namespace sheet::batch {

namespace {

// Written wherever a quantity is singular; the HEAD section declares the same number as
// EMPTY=1.0E32, so the two must change together.
constexpr double kEmpty = 1.0e32;
// Converts ohm to (mV/km)/nT: 10⁴/(4π) ≈ 795.77, so an impedance of 1 ohm is written as about
// 795.77.
constexpr double kFieldUnitsPerOhm = 1.0e4 / (4.0 * std::numbers::pi);

// A coordinate or size in metres, as short as it reads back unchanged.
std::string metres(double v) {
    // std::to_chars without a precision writes the shortest text that parses back to the same
    // double, e.g. 250.0 becomes "250" and 0.1 stays "0.1". 32 characters hold any double.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

std::string edi_quoted(std::string_view text) {
    std::string q(text);
    // A double quote inside the text would end the quoted EDI value early, so it becomes a single
    // quote.
    std::replace(q.begin(), q.end(), '"', '\'');
    return "\"" + q + "\"";
}

// The periods in the order of descending frequency: ascending period.
std::vector<std::size_t> descending_frequency_order(const std::vector<PeriodResult>& periods) {
    std::vector<std::size_t> order(periods.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // stable_sort keeps equal periods in their input order. Example: periods 10, 0.1 and 1 give
    // the order 1, 2, 0, that is the frequencies 10, 1 and 0.1 Hz.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return periods[a].period < periods[b].period; });
    return order;
}

// One data block: its section line with "//N", then the values six to a line.
std::string block(std::string_view section, const std::vector<double>& values) {
    static const fmt::EditList list("(6(1P,E15.6))");
    fmt::Items items(values.begin(), values.end());
    // The count after "//" is values.size(), e.g. 13 periods give "//13" followed by lines of 6, 6
    // and 1 values.
    return ">" + std::string(section) + " //" + std::to_string(values.size()) + "\n" + list.write(items);
}

// The values of one quantity over the periods in frequency order; EMPTY where singular.
template <class Value>
std::vector<double> series(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                           std::size_t point, Value value) {
    std::vector<double> values;
    // Each period contributes its entry at the same index `point`, so every period's points must
    // be listed in the same order.
    for (std::size_t k : order) values.push_back(value(periods[k].points[point]));
    return values;
}

// Degrees as the EDI standard writes them: [-]DD:MM:SS.sss (a millisecond of arc is 3 cm).
std::string degrees_minutes_seconds(double degrees) {
    const bool negative = degrees < 0.0;
    // Rounding to whole thousandths of a second before splitting keeps the seconds below 60.
    // Example: -1.25 degrees is 4,500,000 thousandths, 4500 whole seconds, and is written
    // -1:15:00.000.
    const long long thousandths = std::llround(std::abs(degrees) * 3600.0 * 1000.0);
    const long long whole_seconds = thousandths / 1000;
    char text[48];
    // The minus sign is dropped when the value rounds to zero thousandths, so a tiny negative
    // value prints as 0:00:00.000 rather than a negative zero.
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%03lld", negative && thousandths != 0 ? "-" : "",
                  whole_seconds / 3600, whole_seconds / 60 % 60, whole_seconds % 60, thousandths % 1000);
    return text;
}

// The date the program was built, from the compiler's "Mmm dd yyyy", as YYYY-MM-DD.
std::string program_date() {
    static constexpr std::string_view kBuilt = __DATE__;
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // find returns the month's offset in kMonths, so "Mar" at offset 6 gives 6/3+1 = 3. The day
    // field is two characters with a leading blank below 10, which atoi skips.
    const int month = static_cast<int>(kMonths.find(kBuilt.substr(0, 3)) / 3) + 1;
    const int day = std::atoi(std::string(kBuilt.substr(4, 2)).c_str());
    char text[16];
    std::snprintf(text, sizeof text, "%s-%02d-%02d", std::string(kBuilt.substr(7, 4)).c_str(), month, day);
    return text;
}

// ACQDATE and FILEDATE both take settings.file_date unquoted and unchecked. The station's LAT and
// LONG come from the same place that DEFINEMEAS uses for REFLAT and REFLONG.
std::string head_section(const std::string& id, GeoPosition place, const EdiSettings& settings) {
    return ">HEAD\n"
           "  DATAID=" +
           edi_quoted(id) +
           "\n"
           "  ACQBY=\"sheetbatch\"\n"
           "  FILEBY=\"sheetbatch\"\n"
           "  ACQDATE=" +
           settings.file_date +
           "\n"
           "  FILEDATE=" +
           settings.file_date +
           "\n"
           "  PROGVERS=\"" +
           std::string(kSuiteVersion) +
           "\"\n"
           "  PROGDATE=" +
           program_date() +
           "\n"
           "  STDVERS=\"SEG 1.0\"\n"
           "  MAXSECT=1\n"
           "  EMPTY=1.0E32\n"
           "  LAT=" +
           degrees_minutes_seconds(place.latitude) +
           "\n"
           "  LONG=" +
           degrees_minutes_seconds(place.longitude) +
           "\n"
           "  ELEV=0\n\n";
}

// One INFO line per singular quantity and period, in frequency order, says why that entry holds
// EMPTY. A point whose impedance and tipper are both singular gets two lines for that period.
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

std::string fixed(double v, int decimals) {
    char text[48];
    // "%.*f" takes the number of decimals as an argument: fixed(12.3456, 2) gives "12.35".
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::vector<std::string> place_lines(const PeriodResult& first, std::size_t point, const EdiSettings& settings) {
    const PointTransfer& p = first.points[point];
    // Only the first period's model and point are read. placing_origin supplies an origin even
    // when settings.origin is empty, and the extra line added below tells the reader so.
    const PlanePoint at = centre_offset(first.model, p);
    const SurveyOrigin origin = placing_origin(settings.origin);
    std::vector<std::string> lines{
        "STATION: X=" + metres(at.x) + " m Y=" + metres(at.y) +
            " m from the grid centre, in cell i=" + std::to_string(p.i) + " j=" + std::to_string(p.j) +
            "; the responses are those of that cell (cell averages), not interpolated",
        "ORIGIN: grid centre at LAT=" + fixed(origin.centre.latitude, 7) +
            " LONG=" + fixed(origin.centre.longitude, 7) + " (WGS84), grid x at azimuth " + fixed(origin.azimuth, 3) +
            " deg east of north, grid y 90 deg further",
        "PROJECTION: LAT/LONG of the station along the WGS84 geodesic from the grid centre with the station's "
        "distance and direction (azimuthal equidistant), accurate to 1 mm within 1000 km; ELEV 0 = the sheet",
    };
    if (!settings.origin) {
        lines.push_back(
            "NO ORIGIN GIVEN: the grid centre is put at 0N 0E with x north, so the stations keep their "
            "relative positions but their LAT/LONG are not a place on the earth (sheetbatch --origin LAT,LON,AZ)");
    }
    return lines;
}

// MAXINFO must equal the number of lines that follow, so all lines are gathered and counted before
// the header is written. Each line is indented by two blanks, and the section ends with a blank
// line.
std::string info_section(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                         std::size_t point, const EdiSettings& settings) {
    // The title and grid size are taken from the first period only.
    const SweepModel& m = periods.front().model;
    std::vector<std::string> lines{
        "MODEL: " + m.title,
        "GRID: " + std::to_string(m.NX) + " x " + std::to_string(m.NY) + " cells of " + metres(m.DX) + " m x " +
            metres(m.DY) + " m, the thin sheet at z = 0",
    };
    for (std::string& line : place_lines(periods.front(), point, settings)) lines.push_back(std::move(line));
    lines.push_back(
        "UNITS AND TIME CONVENTION: impedances in (mV/km)/nT = ohm*1E4/(4*pi), tipper dimensionless with "
        "HZ = TX*HX + TY*HY; time factor exp(+i*omega*t), every complex value being the complex conjugate of "
        "the modelling value computed with exp(-i*omega*t); X along grid x, Y along grid y, Z down, rotated "
        "by ZROT and TROT from north");
    lines.push_back("ERRORS: modelled data; the variances (.VAR) come from an error floor of " +
                    metres(settings.error_floor) +
                    ": standard error of every impedance element floor*sqrt(|ZXY*ZYX|), of every tipper "
                    "element floor");
    if (periods.size() == 1) lines.push_back("NOTE: one frequency only; some EDI readers need two or more");
    for (std::string& note : singular_notes(periods, order, point)) lines.push_back(std::move(note));
    std::string text = ">INFO MAXINFO=" + std::to_string(lines.size()) + "\n";
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text + "\n";
}

// A sensor's offset from the station (metres north and east) of a point `along` metres on the
// grid's x axis and `across` on its y axis.
std::string sensor_place(const SurveyOrigin& origin, double along, double across, const char* x, const char* y) {
    // Rotates the grid offset into north and east by the azimuth, measured clockwise from north.
    // With azimuth 90, a point 10 m along x gives north 0.00 and east 10.00.
    const double a = origin.azimuth * std::numbers::pi / 180.0;
    const double north = along * std::cos(a) - across * std::sin(a);
    const double east = along * std::sin(a) + across * std::cos(a);
    return std::string(" ") + x + "=" + fixed(north, 2) + " " + y + "=" + fixed(east, 2);
}

std::string definemeas_section(const PeriodResult& first, GeoPosition place, const EdiSettings& settings,
                               const std::string& id) {
    const SurveyOrigin origin = placing_origin(settings.origin);
    // The electric dipoles span one cell centred on the station: EX runs from half a cell back to
    // half a cell forward along grid x, and EY does the same along grid y.
    const double hx = 0.5 * first.model.DX, hy = 0.5 * first.model.DY;
    // Adding 360 (and 450 for HY) before fmod turns an azimuth of -30 into 330 for HX and 60 for
    // HY.
    const std::string azm_x = fixed(std::fmod(origin.azimuth + 360.0, 360.0), 3);
    const std::string azm_y = fixed(std::fmod(origin.azimuth + 450.0, 360.0), 3);
    return ">=DEFINEMEAS\n"
           "  MAXCHAN=5\n"
           "  MAXRUN=999\n"
           "  MAXMEAS=9999\n"
           "  UNITS=M\n"
           "  REFTYPE=CART\n"
           "  REFLOC=" +
           edi_quoted(id) +
           "\n"
           "  REFLAT=" +
           degrees_minutes_seconds(place.latitude) +
           "\n"
           "  REFLONG=" +
           degrees_minutes_seconds(place.longitude) +
           "\n"
           "  REFELEV=0\n\n"
           ">HMEAS ID=1001.001 CHTYPE=HX X=0.00 Y=0.00 Z=0 AZM=" +
           azm_x +
           "\n"
           ">HMEAS ID=1002.001 CHTYPE=HY X=0.00 Y=0.00 Z=0 AZM=" +
           azm_y +
           "\n"
           ">HMEAS ID=1003.001 CHTYPE=HZ X=0.00 Y=0.00 Z=0 AZM=0\n"
           ">EMEAS ID=1004.001 CHTYPE=EX" +
           sensor_place(origin, -hx, 0.0, "X", "Y") + " Z=0" + sensor_place(origin, hx, 0.0, "X2", "Y2") +
           "\n"
           ">EMEAS ID=1005.001 CHTYPE=EY" +
           sensor_place(origin, 0.0, -hy, "X", "Y") + " Z=0" + sensor_place(origin, 0.0, hy, "X2", "Y2") + "\n\n";
}

// NFREQ is the number of periods, the same count that every data block states after "//".
std::string mtsect_section(const std::string& id, std::size_t frequencies) {
    return ">=MTSECT\n"
           "  SECTID=" +
           edi_quoted(id) +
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
    // The real block is written before the imaginary one, each from its own pass over the periods.
    // A singular point puts EMPTY into both.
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

// The standard errors of a point's impedance elements (field units) and tipper elements.
double impedance_error(const PointTransfer& p, double floor) {
    // The floor times the geometric mean of |ZXY| and |ZYX| in field units, where Z[1] and Z[2]
    // follow the kZ order in data_blocks. Example: floor 0.05 with |ZXY| = 400 and |ZYX| = 100
    // gives 0.05·200 = 10, a variance of 100. All four elements get this same error.
    return floor * std::sqrt(std::abs(edi_impedance(p.Z[1])) * std::abs(edi_impedance(p.Z[2])));
}

std::string variance_block(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                           std::size_t point, const std::string& section, double (*error)(const PointTransfer&, double),
                           bool PointTransfer::*singular, double floor) {
    // The .VAR block holds squared standard errors. The error function and the member pointer to
    // the singular flag let one helper serve both the impedance and the tipper.
    return block(section, series(periods, order, point, [&](const PointTransfer& p) {
                     if (p.*singular) return kEmpty;
                     const double e = error(p, floor);
                     return e * e;
                 }));
}

std::string data_blocks(const std::vector<PeriodResult>& periods, const std::vector<std::size_t>& order,
                        std::size_t point, const EdiSettings& settings) {
    const double floor = settings.error_floor;
    std::vector<double> frequencies;
    // Each frequency is 1/period in hertz, listed in the same order as every other block.
    for (std::size_t k : order) frequencies.push_back(1.0 / periods[k].period);
    const double azimuth = placing_origin(settings.origin).azimuth;
    std::string text = block("FREQ ORDER=DEC", frequencies);
    // ZROT and TROT repeat the origin azimuth once per frequency, stating that the values are in
    // grid axes rotated that far from north.
    text += block("ZROT", std::vector<double>(order.size(), azimuth));
    static constexpr std::array<std::string_view, 4> kZ{"ZXX", "ZXY", "ZYX", "ZYY"};
    for (std::size_t c = 0; c < kZ.size(); ++c) {
        text += complex_blocks(
            periods, order, point, std::string(kZ[c]), " ROT=ZROT",
            [&](const PointTransfer& p) { return edi_impedance(p.Z[c]); },
            [](const PointTransfer& p) { return p.Z_singular; });
        text += variance_block(periods, order, point, std::string(kZ[c]) + ".VAR ROT=ZROT", impedance_error,
                               &PointTransfer::Z_singular, floor);
    }
    text += block("TROT", std::vector<double>(order.size(), azimuth));
    static constexpr std::array<std::string_view, 2> kT{"TX", "TY"};
    for (std::size_t c = 0; c < kT.size(); ++c) {
        text += complex_blocks(
            periods, order, point, std::string(kT[c]), ".EXP ROT=TROT",
            [&](const PointTransfer& p) { return edi_tipper(p.T[c]); },
            [](const PointTransfer& p) { return p.T_singular; });
        text += variance_block(
            periods, order, point, std::string(kT[c]) + "VAR.EXP ROT=TROT",
            [](const PointTransfer&, double f) { return f; }, &PointTransfer::T_singular, floor);
    }
    return text;
}

constexpr std::size_t kLongestStem = 64;

// A point's name made safe as a file name: letters, digits, '-', '_' and '.', no leading '.'.
std::string safe_stem(const PointTransfer& p) {
    // A point without a name falls back to its cell indices, so cell 3, 7 becomes "cell_3_7".
    if (p.name.empty()) return "cell_" + std::to_string(p.i) + "_" + std::to_string(p.j);
    // The name is cut to 64 characters first, then every byte outside the kept set becomes '_': "a
    // b/c" gives "a_b_c".
    std::string name = p.name.substr(0, kLongestStem);
    for (char& c : name) {
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        if (!kept) c = '_';
    }
    // Only the first character is checked, so ".." becomes "_.".
    if (name.front() == '.') name.front() = '_';
    return name;
}

}  // namespace

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills a local tm rather than a shared one. The result is the UTC day, which can
    // differ from the local day near midnight.
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// Conjugation flips the sign of the imaginary part to match exp(+iωt): 1-2i ohm becomes about
// 795.77+1591.55i.
std::complex<double> edi_impedance(std::complex<double> Z) { return std::conj(Z) * kFieldUnitsPerOhm; }

std::complex<double> edi_tipper(std::complex<double> T) { return std::conj(T); }

std::string edi_text(const std::vector<PeriodResult>& periods, std::size_t point, const std::string& id,
                     const EdiSettings& settings) {
    // periods must not be empty, because front() is read, and point must be a valid index into
    // every period's points. The place is computed once and passed to both HEAD and DEFINEMEAS.
    const std::vector<std::size_t> order = descending_frequency_order(periods);
    const PeriodResult& first = periods.front();
    const GeoPosition place = station_position(settings.origin, first.model, first.points[point]);
    return head_section(id, place, settings) + info_section(periods, order, point, settings) +
           definemeas_section(first, place, settings, id) + mtsect_section(id, periods.size()) +
           data_blocks(periods, order, point, settings) + ">END\n";
}

std::vector<std::string> edi_file_stems(const std::vector<PointTransfer>& points) {
    std::vector<std::string> stems;
    std::set<std::string> taken;  // lower case: one file on a file system that ignores case
    for (const PointTransfer& p : points) {
        const std::string safe = safe_stem(p);
        std::string stem = safe;
        // Clashes are checked on the lower-cased stem, so "A" and "a" clash. The second gets
        // "_<i>_<j>", and any further clash gets a counter starting at 2. Example: three points
        // named "s" at cells (1,1), (2,2) and (2,2) give "s", "s_2_2" and "s_2_2_2".
        if (taken.contains(LOWCASE(stem))) stem = safe + "_" + std::to_string(p.i) + "_" + std::to_string(p.j);
        for (int n = 2; taken.contains(LOWCASE(stem)); ++n) {
            stem = safe + "_" + std::to_string(p.i) + "_" + std::to_string(p.j) + "_" + std::to_string(n);
        }
        taken.insert(LOWCASE(stem));
        stems.push_back(stem);
    }
    return stems;
}

void write_edi_files(const std::filesystem::path& folder, const std::vector<PeriodResult>& periods,
                     const EdiSettings& settings) {
    // With no periods nothing is written, and the folder is not created.
    if (periods.empty()) return;
    std::filesystem::create_directories(folder);
    const std::vector<std::string> stems = edi_file_stems(periods.front().points);
    for (std::size_t p = 0; p < stems.size(); ++p) {
        // Each file is committed before the next is begun, so a failure at one point leaves the
        // files of the earlier points in place.
        OutputFile file(folder / (stems[p] + ".edi"));
        file.stream() << edi_text(periods, p, stems[p], settings);
        file.commit();
    }
}

}  // namespace sheet::batch
