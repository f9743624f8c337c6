// The pieces every picture script shares: the terminal and its size, the frame of a map of the
// sheet grid (north up, distances in km, square cells), colour bars with their units, and the
// data file of values on the grid. The functions build text only.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/grid_geometry.hpp"

namespace sheet::exporter {

// The pixel size of a picture.
struct PictureSize {
    int width = 1000;
    int height = 800;
};

// Parses "W,H" (each 100 to 20000 pixels). Throws std::invalid_argument with a one-line reason.
PictureSize parse_picture_size(std::string_view text);

// The centre of the 0-based cell `index` of size `size` metres, in km.
double cell_centre_km(int index, double size);

// How values are mapped to colours.
enum class ScaleKind {
    linear,
    logarithmic,
    logarithmic_beyond_two_decades  // logarithmic when the positive values span more than 100
};

struct ColourScale {
    bool logarithmic = false;
    double low = 0.0;  // the range of the colour bar
    double high = 1.0;
    std::string label;  // the quantity and its unit
};

// The colour scale of `values` (NaN values ignored): their range, widened when it is a single
// value; on a logarithmic scale only the positive values count.
ColourScale colour_scale(std::span<const float> values, ScaleKind kind, std::string label);

// One value as the data file writes it: 9 significant digits, "NaN" for a value that the
// scale cannot show (not finite, or not positive on a logarithmic scale).
std::string data_value(double value, bool logarithmic = false);

// The head of a script: the PNG terminal of `size`, the output file (the variable `outfile` when
// it is set, otherwise `png_name`), and a comment on how the script is used.
std::string script_head(const PictureSize& size, std::string_view png_name, std::string_view data_name);

// The frame of one map of `grid`: y (east) across, x (north) up, both in km over the whole grid,
// one km as long on either axis, and the panel's title.
std::string map_frame(const GridGeometry& grid, std::string_view title);

// The colour bar of `scale` with its palette (`palette` is a gnuplot palette definition).
std::string colour_bar(const ColourScale& scale, std::string_view palette);

// Palettes: a blue-to-red scale for conductance and phase, its reverse for resistivity (red is
// conductive in both), and a light grey scale for a map under arrows.
inline constexpr std::string_view kWarmHigh = "rgbformulae 33,13,10";
inline constexpr std::string_view kWarmLow = "rgbformulae 33,13,10 negative";
inline constexpr std::string_view kGrey = "defined (0 '#ffffff', 1 '#707070')";

// A block of the data file: one line "x_km y_km v1 v2 ..." per cell, a blank line after each x
// row (the layout gnuplot's image and contour plots read). `columns` are grid planes, the y index
// fastest (cell (i, j), 0-based, is value i·NY + j); the flags say which are written for a
// logarithmic scale.
struct DataColumn {
    std::span<const float> values;
    bool logarithmic = false;
};
std::string grid_block(const GridGeometry& grid, std::span<const DataColumn> columns);

// The title of a picture: what it shows, then the model title and the period (none for a
// picture that does not depend on it).
std::string picture_title(std::string_view subject, std::string_view model_title, std::optional<double> period);

}  // namespace sheet::exporter
