// The report form of the field output program: thirteen character maps of the area, each with an
// optional dynamic-range change of its scale group.
#pragma once
#include <ostream>

#include "common/char_map.hpp"
#include "fieldmap/field_set.hpp"

namespace sheet::fieldmap {

// Map widths: a report on the screen has room for 25 columns, a print file for 40.
inline constexpr int kScreenMapColumns = 25;
inline constexpr int kFileMapColumns = 40;

// MAP_WINDOW with at most W columns computed on the area's size, then shifted into the area.
MapWindow area_window(int W, const Area& area);

// The thirteen maps in output order. A quantity whose scale group has an option other than 0 is
// transformed by DYN_RANGE over the whole grid first, and a line names the change. Every map
// takes its own scale.
void write_maps(std::ostream& out, const FieldSet& set, const ScaleOptions& scales, const MapWindow& window);

}  // namespace sheet::fieldmap
