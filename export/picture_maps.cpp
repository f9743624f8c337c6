/*
 * Builds the data file and gnuplot script of grid maps: a single map with optional marked cells,
 * and a multiplot of resistivity and phase per mode with conductance contours over each panel.
 * Data columns are written x (north) then y (east), and every plot reads `using 2:1`, so east runs
 * along the horizontal axis. contour_levels chooses the levels that contour_table traces once into
 * a datablock and contour_overlay adds to each panel's plot.
 */
#include "export/picture_maps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/gnuplot_run.hpp"

namespace sheet::exporter {

namespace {

std::string data_name(const PictureNames& names) { return names.data.filename().string(); }

std::string head(const PictureNames& names, const PictureSize& size) {
    return script_head(size, names.png.filename().string(), data_name(names));
}

// The lines of the data file of the marked cells: "x_km y_km" each.
std::string cell_block(const GridGeometry& grid, const std::vector<std::pair<int, int>>& cells) {
    std::string text;
    for (const auto& [i, j] : cells) {
        text += data_value(cell_centre_km(i, grid.dx)) + ' ' + data_value(cell_centre_km(j, grid.dy)) + '\n';
    }
    return text;
}

// The levels to 3 digits, separated by `separator`.
std::string level_list(const std::vector<double>& levels, std::string_view separator) {
    std::string text;
    for (double level : levels) {
        if (!text.empty()) text += separator;
        char shown[16];
        // %.3g keeps three significant digits, so 0.012345 shows as 0.0123 and 1234.5 as 1.23e+03.
        std::snprintf(shown, sizeof shown, "%.3g", level);
        text += shown;
    }
    return text;
}

// Script lines that trace the conductance contours (column 3 of the data file) into the
// datablock $contours; empty when there are none.
std::string contour_table(const std::vector<double>& levels) {
    if (levels.empty()) return "";
    // The contours are traced with splot into $contours before the multiplot starts, then the
    // contour and surface settings are restored for the image plots; column 3 is the conductance,
    // the first value column of the resistivity data.
    return "# The conductance contours, traced once into a datablock.\n"
           "set contour base\n"
           "unset surface\n"
           "set cntrparam linear levels discrete " +
           level_list(levels, ",") +
           "\n"
           "set table $contours\n"
           "splot datafile using 2:1:3 with lines notitle\n"
           "unset table\n"
           "unset contour\n"
           "set surface\n";
}

std::string contour_overlay(const std::vector<double>& levels) {
    if (levels.empty()) return "";
    return ", $contours using 1:2 with lines lc rgb 'black' lw 1.5 title 'S contours at " + level_list(levels, ", ") +
           " S'";
}

// One panel of a multiplot: a map of data column `column`.
std::string panel(const GridGeometry& grid, const std::string& title, const ColourScale& scale,
                  std::string_view palette, int column, const std::vector<double>& levels) {
    return map_frame(grid, gnuplot_string(title)) + colour_bar(scale, palette) +
           "plot datafile using 2:1:" + std::to_string(column) + " with image notitle" + contour_overlay(levels) + "\n";
}

}  // namespace

PictureText plane_map_picture(const PlaneMap& map, const PictureNames& names, const PictureSize& size) {
    const DataColumn column{map.values, map.scale.logarithmic};
    PictureText text;
    text.data = "# " + map.subject + " on the sheet grid: x_km (north) y_km (east) value\n" +
                grid_block(map.grid, {&column, 1});
    std::string plot = "plot datafile index 0 using 2:1:3 with image notitle";
    // Data index 1 and its plot term exist only when cells are marked, so an unmarked map never
    // refers to that block.
    if (!map.marked_cells.empty()) {
        text.data += "\n# " + map.marks + ": x_km y_km\n" + cell_block(map.grid, map.marked_cells);
        plot += ", datafile index 1 using 2:1 with points pt 6 ps 2.5 lw 2 lc rgb 'black' title " +
                gnuplot_string(map.marks);
    }
    text.script = head(names, size) +
                  map_frame(map.grid, picture_title(map.subject, map.caption.title, map.caption.period)) +
                  colour_bar(map.scale, kWarmHigh) + "set key below\n" + plot + "\n";
    return text;
}

PictureText resistivity_picture(const ResistivityMaps& maps, const PictureNames& names, const PictureSize& size) {
    std::vector<DataColumn> columns{{maps.conductance, false}};
    std::string header = "# x_km (north) y_km (east) S";
    for (const ModeMaps& mode : maps.modes) {
        columns.push_back({mode.rhoa, true});
        columns.push_back({mode.phase, false});
        header += " rhoa_" + mode.mode + "_ohmm phase_" + mode.mode + "_deg";
    }
    const std::vector<double> levels = contour_levels(maps.conductance);
    PictureText text;
    text.data = header + "\n" + grid_block(maps.grid, columns);
    text.script = head(names, size) + contour_table(levels) + "set multiplot layout " +
                  std::to_string(maps.modes.size()) + ",2 title " +
                  picture_title("apparent resistivity and phase", maps.caption.title, maps.caption.period) + "\n" +
                  "set key below\n";
    // Columns 1 to 3 are x, y and conductance; each mode adds ρa then phase, so two modes use
    // columns 4 to 7, one row per mode in the modes.size() by 2 layout.
    int column = 4;
    for (const ModeMaps& mode : maps.modes) {
        const ColourScale rhoa = colour_scale(mode.rhoa, ScaleKind::logarithmic, "ρa " + mode.mode + " (Ω·m)");
        const ColourScale phase = colour_scale(mode.phase, ScaleKind::linear, "phase " + mode.mode + " (°)");
        text.script += panel(maps.grid, "apparent resistivity " + mode.mode, rhoa, kWarmLow, column, levels);
        text.script +=
            panel(maps.grid, "phase " + mode.mode + " (time factor exp(+iωt))", phase, kWarmHigh, column + 1, levels);
        column += 2;
    }
    text.script += "unset multiplot\n";
    return text;
}

std::vector<double> contour_levels(const std::vector<float>& conductance) {
    std::vector<double> distinct;
    for (float value : conductance) {
        // Zero, negative and non-finite conductances are ignored.
        if (value > 0.0f && std::isfinite(value)) distinct.push_back(value);
    }
    std::sort(distinct.begin(), distinct.end());
    // After sorting, a value within 0.01% of its predecessor is dropped as a duplicate.
    distinct.erase(std::unique(distinct.begin(), distinct.end(), [](double a, double b) { return b <= a * 1.0001; }),
                   distinct.end());
    std::vector<double> levels;
    // Fewer than two distinct values, as on a uniform map, give no contours.
    if (distinct.size() < 2) return levels;
    if (distinct.size() <= 6) {
        // With few values, one level lies at the geometric mean of each neighbouring pair, so 1, 4
        // and 16 S give levels 2 and 8.
        for (std::size_t k = 1; k < distinct.size(); ++k) levels.push_back(std::sqrt(distinct[k - 1] * distinct[k]));
        return levels;
    }
    const double low = distinct.front();
    const double high = distinct.back();
    // With many values, 1-2-5 levels per decade strictly inside (low, high) are tried first; more
    // than eight retries with powers of ten only, whose result is kept however many. For 0.3 to
    // 2000 S the first pass finds 11 levels, the second 1, 10, 100 and 1000.
    for (const std::vector<double>& steps : {std::vector<double>{1, 2, 5}, std::vector<double>{1}}) {
        levels.clear();
        for (int decade = static_cast<int>(std::floor(std::log10(low))); decade <= std::ceil(std::log10(high));
             ++decade) {
            for (double step : steps) {
                const double level = step * std::pow(10.0, decade);
                if (level > low && level < high) levels.push_back(level);
            }
        }
        if (levels.size() <= 8) break;
    }
    return levels;
}

}  // namespace sheet::exporter
