// The doubled-grid layout of a kernel component and the spectrum that the kernel file keeps.
#pragma once
#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/fft_plan.hpp"
#include "engine/fft/grid_shape.hpp"

namespace sheet::fft {

// The signs that give a kernel at negative lags: k(−p, q) = σx·k(p, q), k(p, −q) = σy·k(p, q),
// k(−p, −q) = σx·σy·k(p, q). Each is +1 or −1.
struct MirrorSigns {
    int sx = 1;
    int sy = 1;
};

// Lays out the kernel component `k` (NX × NY lags, y fastest: k(p, q) at q + p·NY, the
// kernel step's grid arrays) on the doubled grid, x fastest: D(a, b), a < 2NX, b < 2NY, at
// a + b·2NX. D(p, q) = k(p, q)/cell_area for the lags p < NX, q < NY; the negative lags
// −p, −q sit at a = 2NX − p, b = 2NY − q with the mirror signs; the row b = NY and the
// column a = NX are 0. `d` must have the grid of `k` doubled.
void lay_out_kernel(ConstPlaneView k, MirrorSigns signs, float cell_area, DoubledGrid& d);

// Turns D (laid out as above) into the kernel spectrum K = conj(F(conj D))/NTOT, in place.
void prepare_spectrum(const FftPlan& plan, DoubledGrid& d);

// Both steps: the spectrum of kernel component `k` into `d`.
void kernel_spectrum(const FftPlan& plan, ConstPlaneView k, MirrorSigns signs, float cell_area, DoubledGrid& d);

}  // namespace sheet::fft
