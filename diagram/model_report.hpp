// The model part of the diagram report: the normal-field summary, the grid, the layer table, the
// depths of the non-uniform layers, the points of the header, and per sheet its dipoles and its
// conductance map (with the T-layer of QW-PROG files).
#pragma once
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/work_header.hpp"
#include "diagram/complex_float.hpp"

namespace sheet::diagram {

// (2/,' ',A80,2/,' ',7X,'T=',F13.5,' s      Z0 = (',1P,E13.6,', ',E13.6,' )',/,
//  ' ',7X,'ILambda0I=',E13.5,11X,'RhoApp=',E13.5,3/)
std::string normal_summary_text(std::string_view title, float T, Complex Z0);

// A sheet's conductance map, or the T-layer map.
struct LayerMap {
    std::string heading;                   // " S-Layer " L, or " T-Layer "
    std::string dipole_label;              // "Sdiple-Nmb" or "Tdiple-Nmb"
    std::vector<std::int32_t> IS_DPL;  // dipole cells of the layer (empty: no table)
    std::vector<std::int32_t> JS_DPL;
    std::string title;         // 16 characters: "S0(x,y)         ", "Tr(x,y)         "
    std::vector<float> plane;  // NX·NY values, column by column
};

// Depths of the non-uniform layers: 0 for the first sheet; the header holds no layer numbers of
// further sheets, so sheet L is taken to lie under the first L thicknesses of the header's DZ
// list (DZ(1) = DZ0, the gap, first).
std::vector<float> sheet_depths(const WorkHeader& h, int sheets);

// The title of the conductance map of sheet L: "S_(x,y)" with the digit L in place of '_'.
std::string sheet_map_title(int L);

// The sections of steps 12 to 18, in order, for the header of the first file.
void write_model_report(std::ostream& out, const WorkHeader& h, std::span<const float> depths,
                        const std::vector<LayerMap>& maps);

}  // namespace sheet::diagram
