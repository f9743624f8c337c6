// Colour maps of the sheet grid: one plane (conductance or a field component), and the
// apparent-resistivity and phase maps of a pair of polarizations with the conductance contours
// overlaid. The functions build the data file and the script from plain data.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/picture_files.hpp"
#include "export/picture_script.hpp"

namespace sheet::exporter {

// What every picture of a work file names in its title.
struct ModelCaption {
    std::string title;             // the model title
    std::optional<double> period;  // seconds; none for a picture that does not depend on it
};

struct PlaneMap {
    ModelCaption caption;
    GridGeometry grid;
    std::string subject;        // what the plane is, e.g. "sheet conductance S"
    std::vector<float> values;  // the plane, y index fastest
    ColourScale scale;
    std::vector<std::pair<int, int>> marked_cells;  // 0-based (i, j) of the dipole cells
    std::string marks = "dipole cells";             // what the marked cells are, in the key
};

PictureText plane_map_picture(const PlaneMap& map, const PictureNames& names, const PictureSize& size);

// The apparent resistivity (ohm·m) and phase (degrees) of one mode of the impedance, "xy" or "yx".
struct ModeMaps {
    std::string mode;
    std::vector<float> rhoa;
    std::vector<float> phase;
};

struct ResistivityMaps {
    ModelCaption caption;
    GridGeometry grid;
    std::vector<float> conductance;  // for the contours
    std::vector<ModeMaps> modes;     // one row of two panels each
};

PictureText resistivity_picture(const ResistivityMaps& maps, const PictureNames& names, const PictureSize& size);

// The conductance levels (siemens) whose contours outline the structure of `conductance`: the
// geometric means of neighbouring values when the sheet holds a few distinct conductances,
// otherwise the 1-2-5 values inside its range (decades when those are too many). Empty for a
// uniform sheet.
std::vector<double> contour_levels(const std::vector<float>& conductance);

}  // namespace sheet::exporter
