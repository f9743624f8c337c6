// The limits of a model that every program shares: the grid, the layered section, the dipoles and
// the named points. The modelling program refuses a model beyond them, the header record of the
// work file is laid out for them, and the readers of work files check them.
#pragma once
#include <cstdint>

namespace sheet {

inline constexpr std::int32_t NXY_MAX = 65536;        // grid cells NX * NY
inline constexpr int kMaxLayers = 22;                 // NLAYER: the layers of the section under the gap
inline constexpr int kLayerEntries = kMaxLayers + 1;  // DZ(1..23), SIGMA(1..23): the gap first
inline constexpr int kMaxDipoles = 64;                // NS_DPL
inline constexpr int kMaxPoints = 64;                 // NPOINT: the named points of a model

}  // namespace sheet
