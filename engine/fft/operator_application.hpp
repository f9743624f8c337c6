// Application of a 2 × 2 kernel tensor to a pair of source planes by FFT convolution on the
// doubled grid:
//   u(i, j) = Σ over i' < NX, j' < NY of D_a(i − i', j − j')·g_x(i', j') + D_b(i − i', j − j')·g_y(i', j'),
// D_a, D_b being the kernels (divided by the cell area) whose spectra K_a, K_b sit at units a, b.
//
// A caller
//   1. writes the spectra of both sources (store_source_spectrum, units 18 and 26),
//   2. for each result component, forms P = K_a·conj(S_x) + K_b·conj(S_y) (form_tensor_product)
//      and takes the corner of its back transform (back_transform_corner); apply_tensor does both.
// With a store that holds all four spectra in memory, P is formed in one sweep over them; otherwise
// only two doubled-grid arrays are in memory and the partial sum goes through scratch unit 58.
#pragma once
#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/fft_plan.hpp"
#include "engine/fft/grid_shape.hpp"
#include "engine/fft/spectrum_store.hpp"

namespace sheet::fft {

// The kernel units of one result component.
struct TensorUnits {
    int a;  // convolved with the x source
    int b;  // convolved with the y source
};

// The tensor table.
namespace tensor {
inline constexpr TensorUnits electric_x{unit::JSxx, unit::JSxy};  // solver
inline constexpr TensorUnits electric_y{unit::JSxy, unit::JSyy};  // solver
inline constexpr TensorUnits magnetic_x{unit::HSxy, unit::HSyy};  // output step, Hx
inline constexpr TensorUnits magnetic_y{unit::HSxx, unit::HSxy};  // output step, Hy
inline constexpr TensorUnits vertical{unit::H_zx, unit::H_zy};    // output step, Hz
}  // namespace tensor

enum class Source { x, y };  // spectrum at unit 18 (x) or 26 (y)

int source_unit(Source source);

// Adds the source itself to the result (u = g + 𝒦(g) instead of 𝒦(g)).
enum class IdentityTerm { none, x_source, y_source };

// The source spectrum S = F(conj g) of the plane `g` (NX × NY, x fastest) into `s`: conj(g) in
// the corner i < NX, j < NY, zeros elsewhere, transformed.
void source_spectrum(const FftPlan& plan, ConstPlaneView g, DoubledGrid& s);
// The same for the source factor·g (cell by cell; an empty factor stands for ones), the product
// formed as the rows are loaded: the same values as source_spectrum of the scaled plane.
void source_spectrum(const FftPlan& plan, ConstPlaneView g, std::span<const float> factor, DoubledGrid& s);

// source_spectrum into `work`, then written to the source's unit.
void store_source_spectrum(const FftPlan& plan, Source source, ConstPlaneView g, DoubledGrid& work,
                           SpectrumStore& store);

// P = K_a·conj(S_x) + K_b·conj(S_y) (+ conj(S_x or S_y)/NTOT for the identity term) into `p`:
// from the arrays the store holds, or with `work` as the second array, reading units a, 18, b,
// 26 and 58 and writing unit 58. Both ways give the same values to the last bit; with a pool,
// the held arrays' sweep is shared out among its threads. Kernel spectra the store keeps folded
// are expanded row by row in the sweep.
void form_tensor_product(SpectrumStore& store, TensorUnits units, IdentityTerm identity, DoubledGrid& p,
                         DoubledGrid& work, const WorkerPool* pool = nullptr);

// Transforms P back in place, as far as its NX × NY corner needs (the rest of `p` is left half
// transformed), and copies the corner into `u` (x fastest).
void back_transform_corner(const FftPlan& plan, DoubledGrid& p, PlaneView u);

// form_tensor_product, then back_transform_corner: the result component u.
void apply_tensor(const FftPlan& plan, SpectrumStore& store, TensorUnits units, IdentityTerm identity, DoubledGrid& p,
                  DoubledGrid& work, PlaneView u);

}  // namespace sheet::fft
