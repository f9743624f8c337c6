/*
 * Builds the gnuplot text that the picture sub-commands share: the script head with the terminal
 * and output, a map frame in km over the grid, a colour bar, titles, and the data blocks the plots
 * read. colour_scale reduces a plane's values to a range and a linear or logarithmic choice;
 * colour_bar turns that scale into palette, range and explicit tic commands. The head also defines
 * the gnuplot variable `datafile` for later plot commands. Numbers go through one snprintf helper,
 * so every value's precision is fixed by the format passed at each call.
 */
#include "export/picture_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>

#include "common/text_encoding.hpp"
#include "export/gnuplot_run.hpp"

namespace sheet::exporter {

namespace {

// A pixel count of 100 to 20000; empty for any other text.
std::optional<int> pixel_count(std::string_view text) {
    int value = 0;
    // from_chars must consume the whole text, so "120px", " 800" or "+800" yield nothing; "0100"
    // parses as 100 and passes the range check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 100 || value > 20000) return std::nullopt;
    return value;
}

std::string number(double value, const char* format) {
    // The 40-character buffer is ample for the %g-style formats used in this file; snprintf
    // truncates rather than overflowing.
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A step of 1, 2 or 5 times a power of ten that divides `extent` into at most about six parts.
double tic_step(double extent) {
    // Worked example: extent 25 km gives rough 4.17 and decade 1, and the first factor reaching it
    // is 5, so tics every 5 km.
    const double rough = extent / 6.0;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * decade >= rough) return factor * decade;
    }
    // Reached when rough lies above five times its decade: rough 7 gives a step of 10.
    return 10.0 * decade;
}

// The tics of a colour bar. Logarithmic: the values 1, 2 and 5 times a power of ten inside the
// range, or the two ends when fewer than two of those fall inside. Linear: the multiples of a
// 1-2-5 step inside the range.
std::vector<double> colour_tics(const ColourScale& scale) {
    std::vector<double> tics;
    // The relative tolerance of 1e-9 admits a tic that should equal an end but misses it by
    // rounding, such as pow(10, -3) against a low of 0.001.
    const auto inside = [&](double tic) {
        return tic >= scale.low - 1e-9 * std::abs(scale.low) && tic <= scale.high + 1e-9 * std::abs(scale.high);
    };
    if (scale.logarithmic) {
        // Example: low 3 and high 700 scan decades 0 to 3 and keep 5, 10, 20, 50, 100, 200 and
        // 500; 1000 falls outside.
        for (int decade = static_cast<int>(std::floor(std::log10(scale.low)));
             decade <= std::ceil(std::log10(scale.high)); ++decade) {
            for (double factor : {1.0, 2.0, 5.0}) {
                if (inside(factor * std::pow(10.0, decade))) tics.push_back(factor * std::pow(10.0, decade));
            }
        }
        // With low 3 and high 4, no 1-2-5 value falls inside, so the bar is labelled at its two
        // ends.
        if (tics.size() < 2) tics = {scale.low, scale.high};
        return tics;
    }
    const double step = tic_step(scale.high - scale.low);
    // Example: low -0.7 and high 2.3 give step 0.5, k starting at -1, and tics from -0.5 to 2.0.
    for (double k = std::ceil(scale.low / step - 1e-9); inside(k * step); ++k)
        tics.push_back(std::abs(k) < 0.5 ? 0.0 : k * step);
    return tics;
}

// The length of `cells` cells of `size` metres, in km.
double extent_km(int cells, float size) { return cells * static_cast<double>(size) / 1000.0; }

}  // namespace

PictureSize parse_picture_size(std::string_view text) {
    // Without a comma both parts stay empty and the text is refused. "800,600,1" fails because the
    // height part "600,1" is not wholly a number.
    const std::size_t comma = text.find(',');
    const std::optional<int> width =
        comma == std::string_view::npos ? std::nullopt : pixel_count(text.substr(0, comma));
    const std::optional<int> height =
        comma == std::string_view::npos ? std::nullopt : pixel_count(text.substr(comma + 1));
    if (!width || !height) {
        throw std::invalid_argument("bad picture size '" + std::string(text) +
                                    "': give W,H in pixels, each 100 to 20000");
    }
    return {*width, *height};
}

// Example: index 0 of a 500 m cell is at 0.25 km, and index 3 is at 1.75 km.
double cell_centre_km(int index, double size) { return (index + 0.5) * size / 1000.0; }

ColourScale colour_scale(std::span<const float> values, ScaleKind kind, std::string label) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    double low_positive = low;
    for (float value : values) {
        if (!std::isfinite(value)) continue;
        low = std::min(low, double{value});
        high = std::max(high, double{value});
        // The smallest positive value is tracked separately because a logarithmic range must start
        // above zero.
        if (value > 0.0f) low_positive = std::min(low_positive, double{value});
    }
    // high > 0 guarantees at least one positive value, so low_positive is finite whenever the
    // scale is logarithmic. Example: values 0.5 to 80 are not logarithmic under the two-decade
    // kind, because 80 is not above 50.
    const bool logarithmic =
        high > 0.0 && (kind == ScaleKind::logarithmic ||
                       (kind == ScaleKind::logarithmic_beyond_two_decades && high > 100.0 * low_positive));
    ColourScale scale{logarithmic, logarithmic ? low_positive : low, high, std::move(label)};
    // Only a plane without any finite value reaches here; it gets the range 0 to 1.
    if (!std::isfinite(scale.low)) {
        scale.low = 0.0;
        scale.high = 1.0;
    } else if (scale.low == scale.high) {
        const double spread = scale.logarithmic ? 0.0 : std::max(std::abs(scale.low) * 0.01, 1e-30);
        scale.low = scale.logarithmic ? scale.low / 1.1 : scale.low - spread;
        scale.high = scale.logarithmic ? scale.high * 1.1 : scale.high + spread;
    }
    return scale;
}

std::string data_value(double value, bool logarithmic) {
    if (!std::isfinite(value) || (logarithmic && value <= 0.0)) return "NaN";
    return number(value, "%.9g");
}

std::string script_head(const PictureSize& size, std::string_view png_name, std::string_view data_name) {
    // The output name is taken from `outfile` only if it was set beforehand, e.g. with gnuplot -e,
    // so the same script can redraw to another file. noenhanced makes gnuplot print underscores
    // and carets in titles literally.
    return "# Written by sheetexport. Re-render in this folder with: gnuplot <this script>\n"
           "# (set outfile='other.png' with -e to write elsewhere); the data are in " +
           std::string(data_name) +
           ".\n"
           "set encoding utf8\n"
           "set terminal pngcairo size " +
           std::to_string(size.width) + "," + std::to_string(size.height) +
           " noenhanced font ',11'\n"
           "if (!exists(\"outfile\")) outfile = " +
           gnuplot_string(png_name) +
           "\n"
           "set output outfile\n"
           "datafile = " +
           gnuplot_string(data_name) + "\n";
}

std::string map_frame(const GridGeometry& grid, std::string_view title) {
    // `title` is inserted unquoted, so it must already be a gnuplot string expression, such as the
    // result of picture_title.
    return "set title " + std::string(title) +
           "\n"
           "set xlabel 'y (km, east)'\n"
           "set ylabel 'x (km, north)'\n"
           "set xrange [0:" +
           number(extent_km(grid.ny, grid.dy), "%.6g") +
           "]\n"
           "set yrange [0:" +
           number(extent_km(grid.nx, grid.dx), "%.6g") +
           "]\n"
           "set xtics " +
           number(tic_step(extent_km(grid.ny, grid.dy)), "%g") +
           "\n"
           "set ytics " +
           number(tic_step(extent_km(grid.nx, grid.dx)), "%g") +
           "\n"
           "set size ratio -1\n"
           "set tics out\n";
}

std::string colour_bar(const ColourScale& scale, std::string_view palette) {
    std::string tics;
    std::size_t widest = 0;
    for (double tic : colour_tics(scale)) {
        // Each tic is labelled with 3 significant digits but placed with 9, so a label can round
        // while its position does not.
        const std::string label = number(tic, "%.3g");
        widest = std::max(widest, label.size());
        if (!tics.empty()) tics += ", ";
        tics += "'" + label + "' " + number(tic, "%.9g");
    }
    // The unit's label clear of the widest tic label, and room for both right of the map.
    const std::size_t offset = 1 + (widest > 5 ? widest - 5 : 0);
    return "set palette " + std::string(palette) + "\n" +
           (scale.logarithmic ? "set logscale cb\n" : "unset logscale cb\n") + "set cbrange [" +
           number(scale.low, "%.6g") + ":" + number(scale.high, "%.6g") +
           "]\n"
           "set cbtics (" +
           tics +
           ")\n"
           "set cblabel " +
           gnuplot_string(scale.label) + " offset " + std::to_string(offset) +
           ",0\n"
           "set rmargin " +
           std::to_string(12 + widest + offset) + "\n";
}

std::string grid_block(const GridGeometry& grid, std::span<const DataColumn> columns) {
    std::string text;
    for (int i = 0; i < grid.nx; ++i) {
        const std::string x = number(cell_centre_km(i, grid.dx), "%.6g");
        for (int j = 0; j < grid.ny; ++j) {
            text += x + ' ' + number(cell_centre_km(j, grid.dy), "%.6g");
            for (const DataColumn& column : columns) {
                // Each column must hold at least nx·ny values; cell (i, j) is read at i·ny + j,
                // with no bounds check.
                text += ' ' + data_value(column.values[static_cast<std::size_t>(i) * grid.ny + j], column.logarithmic);
            }
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

std::string picture_title(std::string_view subject, std::string_view model_title, std::optional<double> period) {
    const std::string when = period ? ", T = " + number(*period, "%g") + " s" : "";
    // Joins the two quoted strings with a newline through gnuplot's string concatenation. A period
    // of 0.1 adds ", T = 0.1 s" to the subject line.
    return gnuplot_string(utf8_text(model_title)) + ".\"\\n\"." + gnuplot_string(std::string(subject) + when);
}

}  // namespace sheet::exporter
