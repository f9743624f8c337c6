/*
 * Builds the data file and the gnuplot script of an induction-arrow picture. arrow_picture picks
 * the drawn cells with drawn_cells, and arrow_at turns each one's Parkinson arrows into the chosen
 * convention. From the longest finite arrow among the drawn cells it derives the reference length
 * and the kilometres per unit length. The data file holds the conductance image as block 0 and the
 * arrows as block 1, and the script's plot reads them by index.
 */
#include "export/picture_arrows.hpp"

#include <algorithm>
#include <cmath>

#include "export/gnuplot_run.hpp"

namespace sheet::exporter {

std::array<float, 4> arrows_in(ArrowConvention convention, const std::array<float, 4>& parkinson) {
    if (convention == ArrowConvention::parkinson) return parkinson;
    // Wiese arrows are Parkinson arrows with all four components negated.
    return {-parkinson[0], -parkinson[1], -parkinson[2], -parkinson[3]};
}

// The ceiling of the longer side over 24. For example, 32 cells give (32+23)/24 = 2, 100 give 5,
// and 24 or fewer give 1.
int default_arrow_step(const GridGeometry& grid) { return std::max(1, (std::max(grid.nx, grid.ny) + 23) / 24); }

namespace {
constexpr double kWeakest = 0.05;  // arrows shorter than this are drawn as if the longest had it
}

// For example, longest 0.37 gives decade 0.1; 0.2 fits but 0.5 does not, so the result is 0.2.
// Longest 0.8 gives 0.5. Longest 0 is raised to 0.05, and the tolerance lets exactly 5·0.01 pass
// despite rounding.
double reference_arrow_length(double longest) {
    const double reach = std::max(longest, kWeakest);
    const double decade = std::pow(10.0, std::floor(std::log10(reach)));
    double length = decade;
    for (double factor : {2.0, 5.0, 10.0}) {
        if (factor * decade <= reach * (1.0 + 1e-12)) length = factor * decade;
    }
    return length;
}

// widest uses the extent along y (ny·dy), the horizontal axis of the picture. For example, 32×32
// cells of 1 km, every 2 and longest 0.37 give spacing 2 km, 0.9·2/0.37 ≈ 4.86 km, and widest
// 0.45·32/0.2 = 72 km, so the scale is 4.86.
double arrow_scale_km(const GridGeometry& grid, int every, double longest) {
    const double spacing = every * static_cast<double>(std::min(grid.dx, grid.dy)) / 1000.0;
    const double widest = 0.45 * grid.ny * grid.dy / 1000.0 / reference_arrow_length(longest);
    return std::min(0.9 * spacing / std::max(longest, kWeakest), widest);
}

namespace {

// The cells whose arrows are drawn: the cell nearest the middle of every K-by-K block.
std::vector<std::pair<int, int>> drawn_cells(const ArrowMap& map) {
    std::vector<std::pair<int, int>> cells;
    // The 0-based offset of a block's middle cell: every 1 or 2 gives 0, 3 gives 1, and 5 gives 2.
    const int first = (map.every - 1) / 2;
    for (int i = first; i < map.grid.nx; i += map.every) {
        for (int j = first; j < map.grid.ny; j += map.every) cells.emplace_back(i, j);
    }
    return cells;
}

std::array<float, 4> arrow_at(const ArrowMap& map, std::pair<int, int> cell) {
    // Cells are stored y fastest, at i·ny + j with 0-based i and j.
    return arrows_in(map.convention, map.parkinson[static_cast<std::size_t>(cell.first) * map.grid.ny + cell.second]);
}

double longest_arrow(const ArrowMap& map, const std::vector<std::pair<int, int>>& cells) {
    double longest = 0.0;
    for (const std::pair<int, int>& cell : cells) {
        const std::array<float, 4> a = arrow_at(map, cell);
        for (double length : {std::hypot(a[0], a[1]), std::hypot(a[2], a[3])}) {
            // Lengths of singular cells are NaN and are skipped, so they never set the scale.
            if (std::isfinite(length)) longest = std::max(longest, length);
        }
    }
    return longest;
}

// The data lines of the drawn arrows: "x_km y_km re_x re_y im_x im_y".
std::string arrow_block(const ArrowMap& map, const std::vector<std::pair<int, int>>& cells) {
    std::string text;
    for (const std::pair<int, int>& cell : cells) {
        // x (north) comes from the row index with dx, y (east) from the column index with dy.
        text += data_value(cell_centre_km(cell.first, map.grid.dx)) + ' ' +
                data_value(cell_centre_km(cell.second, map.grid.dy));
        for (float component : arrow_at(map, cell)) text += ' ' + data_value(component);
        text += '\n';
    }
    return text;
}

}  // namespace

PictureText arrow_picture(const ArrowMap& map, const PictureNames& names, const PictureSize& size) {
    const std::string convention = map.convention == ArrowConvention::parkinson ? "Parkinson" : "Wiese";
    const DataColumn conductance{map.conductance, true};
    const std::vector<std::pair<int, int>> cells = drawn_cells(map);
    const double longest = longest_arrow(map, cells);
    const std::string reference = data_value(reference_arrow_length(longest));
    PictureText text;
    text.data = "# sheet conductance S: x_km (north) y_km (east) S\n" + grid_block(map.grid, {&conductance, 1}) +
                "\n# induction arrows (" + convention + "), every " + std::to_string(map.every) +
                " cells: x_km y_km real_x real_y imag_x imag_y\n" + arrow_block(map, cells);
    // The plot puts column 2 (east) across and column 1 (north) up, so each vector is drawn as
    // (scale·y component, scale·x component): $6,$5 for the imaginary arrow and $4,$3 for the real
    // one. The reference arrow is drawn reference·scale km long in first-axis units.
    text.script =
        script_head(size, names.png.filename().string(), names.data.filename().string()) +
        map_frame(map.grid,
                  picture_title("induction arrows (" + convention + ")", map.caption.title, map.caption.period)) +
        colour_bar(colour_scale(map.conductance, ScaleKind::logarithmic, "conductance (siemens)"), kGrey) +
        "# An arrow of length 1 is drawn `scale` km long; the reference arrow has length `reference`.\n"
        "scale = " +
        data_value(arrow_scale_km(map.grid, map.every, longest)) +
        "\n"
        "reference = " +
        reference +
        "\n"
        "set arrow 1 from screen 0.04, screen 0.015 rto first reference*scale, first 0 head filled lc rgb 'black' lw 2 "
        "front\n"
        "set label 1 sprintf('reference arrow %g (%.3g km)', reference, reference*scale) at screen 0.04, "
        "screen 0.04 left front\n"
        "set key below right\n"
        "plot datafile index 0 using 2:1:3 with image notitle, \\\n"
        "     datafile index 1 using 2:1:(scale*$6):(scale*$5) with vectors head filled lc rgb 'blue' lw 1.5 title 'imaginary', \\\n"
        "     datafile index 1 using 2:1:(scale*$4):(scale*$3) with vectors head filled lc rgb 'red' lw 2.5 title 'real'\n";
    return text;
}

}  // namespace sheet::exporter
