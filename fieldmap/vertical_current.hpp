// The vertical current density Jz just below the sheet, from the divergence of the horizontal
// sheet current jx = S Ex, jy = S Ey.
#pragma once
#include <span>
#include <vector>

namespace sheet::fieldmap {

// One part (real or imaginary) of Jz on the NX by NY grid; every array is held column by column,
// A(j, i) at (i - 1) * NY + (j - 1). Interior cells take the smoothed central differences
//   Jz = -[sum over rows j-1, j, j+1 (weights 1, 2, 1) of jx(., i+1) - jx(., i-1)] / (8 DX)
//        -[sum over columns i-1, i, i+1 (weights 1, 2, 1) of jy(j+1, .) - jy(j-1, .)] / (8 DY);
// edge cells copy their inner neighbour and each corner its diagonal inner neighbour.
std::vector<float> vertical_current(int NX, int NY, float DX, float DY, std::span<const float> S,
                                    std::span<const float> Ex, std::span<const float> Ey);

}  // namespace sheet::fieldmap
