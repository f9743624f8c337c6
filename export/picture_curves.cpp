#include "export/picture_curves.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "export/gnuplot_run.hpp"

namespace sheet::exporter {

namespace {

// The fields of one CSV line: separated by commas, a field in double quotes may hold commas and
// doubled quotes. Empty when a quoted field is not closed.
std::optional<std::vector<std::string>> csv_fields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (quoted) {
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
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The columns the curves need, in the order of SoundingSample's members.
constexpr std::array<std::string_view, 5> kColumns{"period_s", "rhoa_xy", "phase_xy", "rhoa_yx", "phase_yx"};

struct ColumnPlace {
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
        const std::optional<double> value =
            place.values[k] < fields.size() ? number_in(fields[place.values[k]]) : std::nullopt;
        if (!value) throw ExportError(where + ": no number in column " + std::string(kColumns[k]));
        values[k] = *value;
    }
    if (!(values[0] > 0.0)) throw ExportError(where + ": the period is not positive");
    return {values[0], values[1], values[2], values[3], values[4]};
}

}  // namespace

std::vector<SoundingPoint> read_sounding_table(std::istream& in, const std::string& source) {
    std::optional<ColumnPlace> place;
    std::vector<SoundingPoint> points;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string where = source + ": line " + std::to_string(number);
        if (line.empty() || line[0] == '#') continue;
        const std::optional<std::vector<std::string>> fields = csv_fields(line);
        if (!fields) throw ExportError(where + ": a quoted field is not closed");
        if (!place) {
            place = column_place(*fields, where);
            continue;
        }
        const std::string name = trimmed((*fields)[place->name]);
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
    for (const std::string& name : names) {
        const auto found =
            std::find_if(points.begin(), points.end(), [&](const SoundingPoint& p) { return p.name == name; });
        if (found == points.end()) throw ExportError("the table holds no point named '" + name + "'");
        chosen.push_back(*found);
    }
    return chosen;
}

namespace {

std::string curves_data(const std::vector<SoundingPoint>& points) {
    std::string text;
    for (const SoundingPoint& point : points) {
        text += "# point " + point.name + ": period_s rhoa_xy_ohmm phase_xy_deg rhoa_yx_ohmm phase_yx_deg\n";
        for (const SoundingSample& s : point.samples) {
            text += data_value(s.period) + ' ' + data_value(s.rhoa_xy, true) + ' ' + data_value(s.phase_xy) + ' ' +
                    data_value(s.rhoa_yx, true) + ' ' + data_value(s.phase_yx) + '\n';
        }
        text += "\n\n";
    }
    return text;
}

// The plot command of one panel: for every point its xy curve (filled circles, full line) and its
// yx curve (open squares, dashed line) from data columns `xy_column` and `xy_column + 2`.
std::string curves_plot(const std::vector<SoundingPoint>& points, int xy_column) {
    std::string plot = "plot";
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::string index = std::to_string(k);
        const std::string colour = std::to_string(k + 1);
        plot += std::string(k == 0 ? " " : ", \\\n     ") + "datafile index " + index +
                " using 1:" + std::to_string(xy_column) + " with linespoints pt 7 ps 1.4 lw 2 lc " + colour +
                " title " + gnuplot_string(points[k].name + " xy") + ", \\\n" + "     datafile index " + index +
                " using 1:" + std::to_string(xy_column + 2) + " with linespoints pt 4 ps 1.4 lw 2 dt 2 lc " + colour +
                " title " + gnuplot_string(points[k].name + " yx");
    }
    return plot + "\n";
}

// The phase axis: 0 to 90 degrees when every phase lies there, otherwise −180 to 180.
std::string phase_axis(const std::vector<SoundingPoint>& points) {
    bool first_quadrant = true;
    for (const SoundingPoint& point : points) {
        for (const SoundingSample& s : point.samples) {
            for (double phase : {s.phase_xy, s.phase_yx})
                first_quadrant = first_quadrant && !(phase < 0.0 || phase > 90.0);
        }
    }
    return first_quadrant ? "set yrange [0:90]\nset ytics 15\n" : "set yrange [-180:180]\nset ytics 45\n";
}

}  // namespace

PictureText curves_picture(const std::vector<SoundingPoint>& points, const std::string& table_name,
                           const PictureNames& names, const PictureSize& size) {
    PictureText text;
    text.data = curves_data(points);
    text.script = script_head(size, names.png.filename().string(), names.data.filename().string()) +
                  "set multiplot layout 2,1 title " + gnuplot_string("Sounding curves of " + table_name) +
                  "\n"
                  "set logscale x\n"
                  "set format x '%g'\n"
                  "set offsets graph 0.05, graph 0.05, 0, 0\n"
                  "set grid\n"
                  "set key outside right top\n"
                  "set xlabel 'period (s)'\n"
                  "set logscale y\n"
                  "set format y '%g'\n"
                  "set ylabel 'ρa (Ω·m)'\n" +
                  curves_plot(points, 2) +
                  "unset logscale y\n"
                  "set ylabel 'phase (°)'\n" +
                  phase_axis(points) + curves_plot(points, 3) + "unset multiplot\n";
    return text;
}

}  // namespace sheet::exporter
