// The limits of a model that every program shares: the grid, the layered section, the dipoles and
// the named points. The modelling program refuses a model beyond them, the header record of the
// work file is laid out for them, and the readers of work files check them.
#pragma once
#include <cstdint>

namespace sheet {

inline constexpr std::int32_t NXY_MAX = 4194304;      // grid cells NX * NY (2048 x 2048)
inline constexpr std::int32_t kMaxGridSide = 8192;    // NX and NY each: they and NX + NY fit the header's I4 fields
inline constexpr std::int32_t kClassicNxyMax = 65536;  // the largest grid a work or kernel file of the classic form holds
inline constexpr int kMaxLayers = 22;                 // NLAYER: the layers of the section under the gap
inline constexpr int kLayerEntries = kMaxLayers + 1;  // DZ(1..23), SIGMA(1..23): the gap first
inline constexpr int kMaxDipoles = 64;                // NS_DPL
inline constexpr int kMaxPoints = 64;                 // NPOINT: the named points of a model

}  // namespace sheet
