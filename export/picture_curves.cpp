/*
 * Reads a sweep's CSV table into sounding points and turns chosen points into the text of a
 * gnuplot data file and a two-panel script. read_sounding_table parses rows through csv_fields,
 * number_in and sample_in, groups them by name in first-seen order and sorts each point by period.
 * curves_data writes one data block per point in that same order, so curves_plot can address point
 * k as index k in colour point_colour(k). The upper panel draws data columns 2 and 4 (ρa), the
 * lower columns 3 and 5 (phases) on an axis from phase_axis.
 */
#include "export/picture_curves.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "export/gnuplot_run.hpp"

namespace sheet::exporter {

namespace {

// The fields of one CSV line: separated by commas, a field in double quotes may hold commas and
// doubled quotes. Empty when a quoted field is not closed.
std::optional<std::vector<std::string>> csv_fields(const std::string& line) {
    // Starts with one empty field, so every line yields at least one field and a line with n
    // unquoted commas yields n + 1 fields.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and k skips its second
            // half. A quote inside an unquoted field only toggles quoting, so `a"b,c"` reads as
            // the single field `ab,c`.
            if (c == '"' && k + 1 < line.size() && line[k + 1] == '"') {
                fields.back() += '"';
                ++k;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The number in a field; NaN for an empty field (a singular transfer function), none for text
// that is no number.
std::optional<double> number_in(const std::string& field) {
    const std::string text = trimmed(field);
    if (text.empty()) return std::nan("");
    double value = 0.0;
    // from_chars takes no leading '+', and the whole trimmed text must be used; "inf" and "nan"
    // parse but fail the finiteness check, so only an empty field gives NaN.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The columns the curves need, in the order of SoundingSample's members.
constexpr std::array<std::string_view, 5> kColumns{"period_s", "rhoa_xy", "phase_xy", "rhoa_yx", "phase_yx"};

struct ColumnPlace {
    // column_place never sets this, so the point name always comes from the first field, which
    // csv_fields guarantees to exist.
    std::size_t name = 0;
    std::array<std::size_t, kColumns.size()> values{};
};

ColumnPlace column_place(const std::vector<std::string>& header, const std::string& where) {
    ColumnPlace place;
    for (std::size_t k = 0; k < kColumns.size(); ++k) {
        const auto found = std::find_if(header.begin(), header.end(),
                                        [&](const std::string& name) { return trimmed(name) == kColumns[k]; });
        if (found == header.end())
            throw ExportError(where + ": the header names no column " + std::string(kColumns[k]));
        place.values[k] = static_cast<std::size_t>(found - header.begin());
    }
    return place;
}

SoundingSample sample_in(const std::vector<std::string>& fields, const ColumnPlace& place, const std::string& where) {
    std::array<double, kColumns.size()> values{};
    for (std::size_t k = 0; k < kColumns.size(); ++k) {
        // A row shorter than a needed column reads as no number rather than indexing past its end.
        const std::optional<double> value =
            place.values[k] < fields.size() ? number_in(fields[place.values[k]]) : std::nullopt;
        if (!value) throw ExportError(where + ": no number in column " + std::string(kColumns[k]));
        values[k] = *value;
    }
    // Written as a negation so that a NaN period, from an empty period field, is refused along
    // with zero and negative ones.
    if (!(values[0] > 0.0)) throw ExportError(where + ": the period is not positive");
    return {values[0], values[1], values[2], values[3], values[4]};
}

}  // namespace

std::vector<SoundingPoint> read_sounding_table(std::istream& in, const std::string& source) {
    std::optional<ColumnPlace> place;
    std::vector<SoundingPoint> points;
    // Counts every line, comments and blank ones included, so messages name the line as it stands
    // in the file.
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string where = source + ": line " + std::to_string(number);
        // Comment lines are skipped anywhere, also after the header; the first other line is taken
        // as the header.
        if (line.empty() || line[0] == '#') continue;
        const std::optional<std::vector<std::string>> fields = csv_fields(line);
        if (!fields) throw ExportError(where + ": a quoted field is not closed");
        if (!place) {
            place = column_place(*fields, where);
            continue;
        }
        const std::string name = trimmed((*fields)[place->name]);
        // A linear search keeps points in their first order of appearance, and rows of one point
        // need not be adjacent.
        auto point = std::find_if(points.begin(), points.end(), [&](const SoundingPoint& p) { return p.name == name; });
        if (point == points.end()) point = points.insert(points.end(), SoundingPoint{name, {}});
        point->samples.push_back(sample_in(*fields, *place, where));
    }
    if (points.empty()) throw ExportError(source + ": the table holds no responses");
    for (SoundingPoint& point : points) {
        std::sort(point.samples.begin(), point.samples.end(),
                  [](const SoundingSample& a, const SoundingSample& b) { return a.period < b.period; });
    }
    return points;
}

std::vector<SoundingPoint> select_points(const std::vector<SoundingPoint>& points,
                                         const std::vector<std::string>& names) {
    if (names.empty()) return points;
    std::vector<SoundingPoint> chosen;
    // Each name is looked up on its own, so a name given twice yields the point twice.
    for (const std::string& name : names) {
        const auto found =
            std::find_if(points.begin(), points.end(), [&](const SoundingPoint& p) { return p.name == name; });
        if (found == points.end()) throw ExportError("the table holds no point named '" + name + "'");
        chosen.push_back(*found);
    }
    return chosen;
}

namespace {

// The yx phase moved by 180° into the quadrant of the xy phase (−135° shows as 45°), as MT
// software draws the two modes together.
double folded_yx_phase(double phase) { return phase > 0.0 ? phase - 180.0 : phase + 180.0; }

std::string curves_data(const std::vector<SoundingPoint>& points) {
    std::string text;
    for (const SoundingPoint& point : points) {
        text += "# point " + point.name +
                ": period_s rhoa_xy_ohmm phase_xy_deg rhoa_yx_ohmm phase_yx_plus_180_deg (time factor exp(+iwt))\n";
        for (const SoundingSample& s : point.samples) {
            // Columns are 1 period, 2 ρa xy, 3 phase xy, 4 ρa yx, 5 the folded yx phase;
            // curves_plot reads them in the pairs 2 and 4 or 3 and 5.
            text += data_value(s.period) + ' ' + data_value(s.rhoa_xy, true) + ' ' + data_value(s.phase_xy) + ' ' +
                    data_value(s.rhoa_yx, true) + ' ' + data_value(folded_yx_phase(s.phase_yx)) + '\n';
        }
        // Two blank lines end each block, which gnuplot counts as a new data index, so block k is
        // index k in curves_plot.
        text += "\n\n";
    }
    return text;
}

// A colour of its own for each of up to about 50 points: hues a golden angle apart, every other
// one darker.
std::string point_colour(std::size_t k) {
    // Scaling k by the golden-ratio fraction and keeping the fractional part spreads the hues;
    // times 6 gives a hue in [0, 6) whose integer part picks an RGB sector. For k = 0 the hue is
    // 3.6, and sector 3 gives (0.085, 0.391, 0.85), truncated to #1563d8.
    const double hue = std::fmod(static_cast<double>(k) * 0.618033988749895 + 0.6, 1.0) * 6.0;
    const double value = k % 2 == 0 ? 0.85 : 0.6;
    const double saturation = 0.9;
    const double f = hue - std::floor(hue);
    const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    const std::array<std::array<double, 3>, 6> sectors{
        {{value, t, p}, {q, value, p}, {p, value, t}, {p, q, value}, {t, p, value}, {value, p, q}}};
    const std::array<double, 3>& rgb = sectors[static_cast<std::size_t>(hue) % 6];
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(rgb[0] * 255), static_cast<int>(rgb[1] * 255),
                  static_cast<int>(rgb[2] * 255));
    return text;
}

// The plot command of one panel: for every point its xy curve (filled circles, full line) and its
// yx curve (open squares, dashed line) from data columns `xy_column` and `xy_column + 2`, in the
// point's colour; the key names each point once and the two line styles once.
std::string curves_plot(const std::vector<SoundingPoint>& points, int xy_column) {
    std::string plot = "plot";
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::string index = std::to_string(k);
        const std::string colour = "lc rgb '" + point_colour(k) + "'";
        // Both curves of point k read data block k, so the order of points here must match the
        // order curves_data wrote.
        plot += std::string(k == 0 ? " " : ", \\\n     ") + "datafile index " + index +
                " using 1:" + std::to_string(xy_column) + " with linespoints pt 7 ps 1.2 lw 2 " + colour + " title " +
                gnuplot_string(points[k].name) + ", \\\n" + "     datafile index " + index +
                " using 1:" + std::to_string(xy_column + 2) + " with linespoints pt 4 ps 1.2 lw 2 dt 2 " + colour +
                " notitle";
    }
    // The two keyentry items draw black samples of the two line styles, so the key explains the
    // markers without a second entry per point.
    return plot +
           ", \\\n     keyentry with linespoints pt 7 lw 2 lc rgb 'black' title 'xy (filled, full line)'"
           ", \\\n     keyentry with linespoints pt 4 lw 2 dt 2 lc rgb 'black' title 'yx (open, dashed)'\n";
}

// The phase axis: the 15° steps that hold every phase drawn, 0 … 90° at least.
std::string phase_axis(const std::vector<SoundingPoint>& points) {
    double low = 0.0, high = 90.0;
    for (const SoundingPoint& point : points) {
        for (const SoundingSample& s : point.samples) {
            for (double phase : {s.phase_xy, folded_yx_phase(s.phase_yx)}) {
                if (!std::isfinite(phase)) continue;
                // Non-finite phases are skipped above; each finite one widens the range to the 15°
                // steps around it. A folded phase of −10° lowers low from 0 to −15, giving
                // [−15:90] with 15° tics; a span over 180° switches to 45° tics.
                low = std::min(low, 15.0 * std::floor(phase / 15.0));
                high = std::max(high, 15.0 * std::ceil(phase / 15.0));
            }
        }
    }
    char text[96];
    std::snprintf(text, sizeof text, "set yrange [%g:%g]\nset ytics %d\n", low, high, high - low > 180.0 ? 45 : 15);
    return text;
}

// The key below the upper panel, in columns, its font smaller for many points.
std::string curves_key(std::size_t count) {
    // With four or fewer points, count + 2 columns put every point and the two style entries on
    // one row; 12 points give 5 columns at size 10, 30 points give 7 columns at size 8.
    const int font = count <= 8 ? 11 : count <= 20 ? 10 : 8;
    const std::size_t columns = count <= 4 ? count + 2 : count <= 20 ? 5 : 7;
    return "set key below horizontal maxcols " + std::to_string(columns) + " font '," + std::to_string(font) +
           "' samplen 2 spacing 1\n";
}

}  // namespace

std::string table_model_title(std::istream& in) {
    constexpr std::string_view kModel = "# model: ";
    // Reads only while lines start with '#', so the scan stops at the header or at a blank line
    // and leaves the stream past the lines it read.
    for (std::string line; std::getline(in, line) && line.starts_with("#");) {
        if (line.starts_with(kModel)) return trimmed(line.substr(kModel.size()));
    }
    return "";
}

PictureText curves_picture(const std::vector<SoundingPoint>& points, const std::string& title,
                           const PictureNames& names, const PictureSize& size) {
    PictureText text;
    text.data = curves_data(points);
    // The title's two strings are joined with gnuplot's '.' operator around a newline, giving a
    // two-line title. The key is set before the upper panel and unset before the lower, so it
    // appears once; log y and the ρa label apply only to the upper panel, the period label only to
    // the lower.
    text.script =
        script_head(size, names.png.filename().string(), names.data.filename().string()) +
        "set multiplot layout 2,1 title " + gnuplot_string(title) + ".\"\\n\"." +
        gnuplot_string("sounding curves of " + std::to_string(points.size()) +
                       (points.size() == 1 ? " point" : " points") + "; phases of the exp(+iωt) impedance, yx + 180°") +
        "\n"
        "set logscale x\n"
        "set format x '%g'\n"
        "set offsets graph 0.05, graph 0.05, 0, 0\n"
        "set grid\n" +
        curves_key(points.size()) +
        "unset xlabel\n"
        "set logscale y\n"
        "set format y '%g'\n"
        "set ylabel 'ρa (Ω·m)'\n" +
        curves_plot(points, 2) +
        "unset key\n"
        "set xlabel 'period (s)'\n"
        "unset logscale y\n"
        "set ylabel 'phase (°)'\n" +
        phase_axis(points) + curves_plot(points, 3) + "unset multiplot\n";
    return text;
}

}  // namespace sheet::exporter
