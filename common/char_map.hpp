// Character maps of a real field on the NX by NY grid: a table of small integers, one per grid
// cell of a thinned, centred window, with the cell indices along the top and the left side and
// one common scale factor; and the optional dynamic-range transform applied before mapping.
//
// Fields are held column by column: A(j, i), row j = 1..NY (y) fastest, column i = 1..NX (x),
// element (i - 1) * NY + (j - 1), as in the work file.
#pragma once
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace sheet {

// Column range IMIN..IMAX with step ISTEP, row range JMIN..JMAX with step JSTEP (1-based). A
// window with no rows has JMAX = JMIN - JSTEP.
struct MapWindow {
    int IMIN = 1, IMAX = 0, ISTEP = 1;
    int JMIN = 1, JMAX = 0, JSTEP = 1;

    int columns() const { return IMAX < IMIN ? 0 : (IMAX - IMIN) / ISTEP + 1; }
    int rows() const { return JMAX < JMIN ? 0 : (JMAX - JMIN) / JSTEP + 1; }
};

// The regularly thinned, centred window of at most W columns that keeps the grid's proportions.
// NX, NY >= 1.
MapWindow MAP_WINDOW(int W, int NX, int NY);

// Transforms A in place by option n and returns the 16-character label of the transform:
//   n >= 1: odd root v^(1/(2n+1)) keeping the sign, label "A^1/" (2n+1 as I2);
//   n = -1: log10|v|, label "Lg |A|";
//   n = -2: sign(v) log10(Amax/|v|), label "sA*Lg" Amax (1P,E7.1) "/|A|";
//   otherwise: no change, blank label.
std::string DYN_RANGE(std::span<float> A, int n);

// The map's scale when it is computed (mode <= 0): the largest magnitude in the window prints as
// a number between 99 and 999 (99 when both signs occur); an all-negative field gets a negative
// scale so that it prints as positive numbers.
float map_scale(int NX, int NY, std::span<const float> A, const MapWindow& window);

// The two layouts of a map's head and rules. Both print the title right-justified in 20 columns,
// the scale, the column indices and one line per window row.
enum class MapLayout {
    // The post-processing programs' reports: rules of 42 columns (blank past the window's last
    // column) and "  SCALE=".
    PostProcessing,
    // The modelling program's report: rules as long as the window is wide and "     Scale=",
    // with two more empty lines before the title and before the indices.
    Modelling,
};

// The map text: head with the title right-justified in 20 columns and SCALE, the column indices,
// one line per window row with A(j, i) / SCALE rounded half away from zero (asterisks when it
// does not fit 3 columns), and the closing rule. At most 42 columns fit on a line.
std::string format_map(std::string_view title, int NX, int NY, std::span<const float> A, float SCALE,
                       const MapWindow& window, MapLayout layout = MapLayout::PostProcessing);

// Writes the map of A to `out`. With mode <= 0 the scale is computed (map_scale) and returned in
// SCALE; with mode > 0 the given SCALE is used.
void PRINT_MAP(int mode, int NX, int NY, std::string_view title, std::span<const float> A, float& SCALE,
               const MapWindow& window, std::ostream& out, MapLayout layout = MapLayout::PostProcessing);

}  // namespace sheet
