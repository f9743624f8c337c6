// The sheet grid and the doubled grid on which the engine computes its convolutions.
#pragma once
#include <cstddef>
#include <span>

namespace sheet::fft {

// NX × NY cells of the sheet grid. The doubled grid has 2NX × 2NY cells, NTOT = 4·NXY of them.
struct GridShape {
    int nx = 0;
    int ny = 0;

    std::size_t nxy() const { return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny); }
    std::size_t ntot() const { return 4 * nxy(); }
    int doubled_nx() const { return 2 * nx; }
    int doubled_ny() const { return 2 * ny; }
};

// A complex grid plane: NX·NY real parts and NX·NY imaginary parts, x index fastest unless the
// caller says otherwise.
struct PlaneView {
    std::span<float> re;
    std::span<float> im;
};

struct ConstPlaneView {
    std::span<const float> re;
    std::span<const float> im;
    ConstPlaneView(std::span<const float> r, std::span<const float> i) : re(r), im(i) {}
    ConstPlaneView(PlaneView v) : re(v.re), im(v.im) {}
};

}  // namespace sheet::fft
