/*
 * Prints each of the field set's thirteen quantities as a character map through PRINT_MAP. A
 * quantity's values are first changed by DYN_RANGE when its scale group has a non-zero option.
 * Every map is drawn on one window that area_window has shifted into the output area.
 */
#include "fieldmap/field_maps.hpp"

#include <vector>

#include "common/edit_list.hpp"

namespace sheet::fieldmap {

namespace {
constexpr std::size_t kTitleWidth = 16;
constexpr int kComputedScale = 0;  // PRINT_MAP mode: the scale is computed from the window
}  // namespace

MapWindow area_window(int W, const Area& area) {
    // MAP_WINDOW counts columns and rows from 1 within the area. Adding Imin - 1 and Jmin - 1
    // moves the window to grid indices: with Imin = 5, a window IMIN of 1 becomes 5.
    MapWindow w = MAP_WINDOW(W, area.NXA(), area.NYA());
    w.IMIN += area.Imin - 1;
    w.IMAX += area.Imin - 1;
    w.JMIN += area.Jmin - 1;
    w.JMAX += area.Jmin - 1;
    return w;
}

void write_maps(std::ostream& out, const FieldSet& set, const ScaleOptions& scales, const MapWindow& window) {
    static const fmt::EditList change_line("(2/,5X,A)");
    for (const Quantity& q : quantities(set)) {
        const std::string title = fmt::field(q.title(), kTitleWidth);
        // A working copy of the quantity's values, handed to DYN_RANGE and PRINT_MAP instead of
        // the set's read-only span.
        std::vector<float> values(q.values.begin(), q.values.end());
        const int option = scales[static_cast<std::size_t>(q.group)];
        if (option != 0) {
            const std::string label = DYN_RANGE(values, option);
            out << change_line.write({title + " Dynamic Range Change :" + label});
        }
        // Starts at 0 and is passed with kComputedScale, so PRINT_MAP works out the map's own
        // scale.
        float scale = 0.0f;
        PRINT_MAP(kComputedScale, set.NX, set.NY, title, values, scale, window, out);
    }
}

}  // namespace sheet::fieldmap
