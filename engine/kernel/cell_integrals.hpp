// Cell integrals of the sheet's Green's operator.
//
// A radial potential Q(r) is known through a logarithmic radial table of G = dQ/dr and
// DG = d²Q/dr². For every grid offset (x_b, y_a) = ((b−1)·DX, (a−1)·DY) an operator delivers
//
//     K(a, b) = ∫∫ (DX − |s|)·(DY − |t|)·(D·Q)(x_b + s, y_a + t) ds dt,
//
// the integral of D·Q over all pairs of points of a receiver cell and a source cell (no division
// by the cell area). The five operators D are
//
//     XX = ∂²Q/∂x²,  YY = ∂²Q/∂y²,  XY = ∂²Q/∂x∂y,  X = −∂/∂x (ΔQ),  Y = −∂/∂y (ΔQ),
//
// with ΔQ = DG + G/r the horizontal Laplacian. Each comes in two variants with disjoint zones:
//   - far zone (far radial table): every element with a ≥ 3 or b ≥ 3;
//   - near zone (near radial table): the 2 × 2 block a, b ∈ {1, 2}.
// A caller that needs the whole grid calls both variants on the same planes, in either order.
//
// Output: NY × NX complex elements as a real and an imaginary single-precision plane, the first
// index a (along y) fastest: element (a, b) is word (b − 1)·NY + (a − 1). An operator writes its
// zone and the exact zeros of its odd axes and leaves every other word untouched:
//   - far XY writes 0 in all of row a = 1 and column b = 1 (also the three near-block words
//     there, which are the near variant's values too); far X writes 0 in column b = 1 for a ≥ 3,
//     far Y in row a = 1 for b ≥ 3;
//   - near XY writes 0 at (1, 1), (1, 2), (2, 1); near X at (1, 1), (2, 1); near Y at (1, 1),
//     (1, 2).
// Parities (for extending a grid to negative offsets): XX, YY even in x and y; XY odd in both;
// X odd in x and even in y; Y even in x and odd in y.
//
// All arithmetic is double precision; only the stored element is rounded to single precision.
// The operators are pure functions of their arguments.
#pragma once

#include <complex>
#include <span>

namespace sheet::kernel {

using Complex = std::complex<double>;

// A basic function on a logarithmic radial table: n ascending radii r_k = r_1·e^((k−1)h) and
// the values of G = dQ/dr and DG = d²Q/dr² there (G and DG hold at least n values). The far
// zone reads the far table (r_1 = min(DX, DY)), the near zone the near table (whose last radii
// reach twice the cell diagonal). No radius beyond r_n is needed by a grid that passed the
// table-size check; a radius beyond it is served by the last interval's interpolant.
struct RadialTable {
    std::span<const double> r;
    std::span<const Complex> G;
    std::span<const Complex> DG;
};

// How finely the line integrals are cut. Besides the cuts where the line crosses a table
// radius, every half-line of half-width w is cut into pieces of at most
// min(w, DX, DY) / pieces_per_half_line (values below 2 leave only the table-radius cuts). The
// long pieces near the foot of the perpendicular, where r hardly changes, otherwise limit the
// accuracy near the axes to about 1e-3.
struct LineSubdivision {
    int pieces_per_half_line = 8;
};

// Far zone (a ≥ 3 or b ≥ 3), logarithmic interpolant on the far table.
void far_xx(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            LineSubdivision lines = {});
void far_yy(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            LineSubdivision lines = {});
void far_x(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
           LineSubdivision lines = {});
void far_y(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
           LineSubdivision lines = {});
// The far XY takes the singular constants with the other XY variant; its cells never reach
// below the first radius of the far table, so they do not change its elements.
void far_xy(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            Complex C1, Complex C2);

// Near zone (a, b ∈ {1, 2}), linear Hermite interpolant on the near table, with the small-radius
// behaviour G(r) = C1 + C2·r·ln r + regular terms (C1 = C2 = 0 when G has no such terms).
void near_xx(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
             Complex C1, Complex C2, LineSubdivision lines = {});
void near_yy(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
             Complex C1, Complex C2, LineSubdivision lines = {});
void near_xy(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
             Complex C1, Complex C2, LineSubdivision lines = {});
void near_x(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            Complex C1, Complex C2, LineSubdivision lines = {});
void near_y(int NX, int NY, double DX, double DY, std::span<float> re, std::span<float> im, const RadialTable& table,
            Complex C1, Complex C2, LineSubdivision lines = {});

}  // namespace sheet::kernel
