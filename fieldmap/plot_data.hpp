// The plotting-data form of the field output program: data sets for the plotting program
// GrafTool, as profiles (an area one cell wide or high) or as matrices. Comment lines of the data
// file begin with "\*".
#pragma once
#include <ostream>
#include <vector>

#include "common/char_map.hpp"
#include "fieldmap/field_set.hpp"

namespace sheet::fieldmap {

// Matrix sets hold at most 98 columns and rows; a longer row range is cut to the 97 around its
// middle.
inline constexpr int kMatrixColumns = 98;

// Centres of `count` cells of size `step` along one axis starting at `origin`: the first at
// origin + 0.5 step, each next one by adding `step` in single precision (as the data file has
// always placed them, rounding included).
std::vector<float> cell_centres(float origin, float step, int count);

// The window of a matrix set: MAP_WINDOW with 98 columns on the area's size, shifted into the
// area; a range of more than 98 entries is cut to 97 around its middle.
MapWindow matrix_window(const Area& area);

// Cell centres of every column (x) and row (y) of the grid.
struct CellCentres {
    std::vector<float> x;
    std::vector<float> y;
};

// The form line of a profile and the data sets of the area: one set per scale group for a
// profile, one set per real array for matrices. The values are written unscaled.
void write_plot_sets(std::ostream& out, const FieldSet& set, const Area& area, const CellCentres& centres);

}  // namespace sheet::fieldmap
