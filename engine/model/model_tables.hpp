// The model tables of the reports: the layered section (with or without the gap row), the
// output points, the electric and magnetic dipoles, and the receiver-level line.
#pragma once
#include <string>

#include "engine/model/model.hpp"

namespace sheet::engine {

// Rows k, DZ(k+1), SIGMA(k+1) for k = 1..NLAYER: the layers under the gap, the half-space last.
std::string layer_table(const Model& m);
// The same after a first row with the gap DZ0 alone.
std::string layer_table_with_gap(const Model& m);
// POINT(k), XPNT(k), YPNT(k) (grid coordinates) for k = 1..NPOINT.
std::string points_table(const Model& m);
// k, IS_DPL(k), JS_DPL(k) (grid cells) for k = 1..NS_DPL.
std::string electric_dipole_table(const Model& m);
// k, IS_DPL(k), JS_DPL(k), ZS_DPL(k) for k = 1..NS_DPL.
std::string magnetic_dipole_table(const Model& m);
// The receiver level ZRECV of the magnetic-dipole mode.
std::string receiver_level_line(const Model& m);

}  // namespace sheet::engine
