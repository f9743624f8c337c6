// The sheet grid as its numerics and its pictures see it.
#pragma once

namespace sheet {

// NX cells of DX metres along x (north), NY cells of DY metres along y (east), the corner of cell
// (1, 1) at the origin. DX and DY in single precision, as the model and the work file hold them.
struct GridGeometry {
    int nx = 0;
    int ny = 0;
    float dx = 0.0f;
    float dy = 0.0f;
    float cell_area() const { return dx * dy; }  // DX·DY in single precision
};

}  // namespace sheet
