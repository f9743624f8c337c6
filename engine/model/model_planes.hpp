// The grid planes that model input builds: the sheet conductance S(x,y) and the dipole moment
// planes. Planes are held y fastest: element (i, j), i = 1..NX, j = 1..NY, is (i-1)*NY + (j-1).
#pragma once
#include <span>

#include "engine/fft/grid_shape.hpp"
#include "engine/model/model_deck.hpp"

namespace sheet::engine {

// The element of cell (i, j) (1-based) of a plane with NY rows.
inline std::size_t cell_index(int i, int j, int NY) {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(NY) + static_cast<std::size_t>(j - 1);
}

// Sets the ILN*JLN cells of the region in S to SMLT*min(SMAX, max(SMIN, v)); the other cells keep
// the background. The values v (ILN*JLN of them, as the deck gives them) run y fastest when
// IND_IN >= 1 and x fastest when IND_IN <= 0.
void place_region_values(std::span<float> S, std::span<const float> values, const ModelDeck& d, RegionPlacement at,
                         int NY);

using fft::PlaneView;

// Zero planes with AJSMLT times the moments of every electric dipole at its cell (a later dipole
// in the same cell replaces an earlier one). The dipole cells are grid cells.
void electric_moment_planes(const ModelDeck& d, int NY, PlaneView px, PlaneView py);

// The same for the magnetic dipoles with AMDMLT.
void magnetic_moment_planes(const ModelDeck& d, int NY, PlaneView mx, PlaneView my, PlaneView mz);

}  // namespace sheet::engine
