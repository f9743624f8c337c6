// Static dipole cell integrals: the free-space magnetic field of a magnetic dipole is the
// gradient of the dipole potential, so its grid kernels are the second derivatives of 1/R,
// R = sqrt(x² + y² + d²), for a receiver plane at vertical distance d from the dipole plane.
//
// Each routine fills one real grid plane with the cell integral
//
//     K(a, b) = ∫∫ (DX − |s|)·(DY − |t|)·g(x_b + s, y_a + t) ds dt,   |s| ≤ DX, |t| ≤ DY,
//
// x_b = (b − 1)·DX, y_a = (a − 1)·DY, of its integrand g:
//
//     XXs  ∂²(1/R)/∂x²   = (3x² − R²)/R⁵   even in x, even in y
//     XYs  ∂²(1/R)/∂x∂y  = 3x·y/R⁵         odd,  odd
//     YYs  ∂²(1/R)/∂y²   = (3y² − R²)/R⁵   even, even
//     XZs  ∂²(1/R)/∂x∂d  = 3x·d/R⁵         odd,  even
//     YZs  ∂²(1/R)/∂y∂d  = 3y·d/R⁵         even, odd
//
// The vertical term is ZZs = −(XXs + YYs) (1/R is harmonic). The plane holds NY × NX values,
// the first index a along y running fastest: element (a, b) is plane[(a − 1) + (b − 1)·NY].
// Every element is written; the elements on an odd axis of the integrand are exact zeros.
// All arithmetic is double precision; only the stored element is rounded to single precision.
// The result carries no normalisation by the cell area.
//
// Preconditions (std::invalid_argument otherwise): nx, ny ≥ 1, dx, dy > 0, d ≠ 0 and finite,
// plane.size() ≥ nx·ny.
#pragma once
#include <span>

namespace sheet::kernel {

void XXs(int nx, int ny, double dx, double dy, double d, std::span<float> plane);
void XYs(int nx, int ny, double dx, double dy, double d, std::span<float> plane);
void YYs(int nx, int ny, double dx, double dy, double d, std::span<float> plane);
void XZs(int nx, int ny, double dx, double dy, double d, std::span<float> plane);
void YZs(int nx, int ny, double dx, double dy, double d, std::span<float> plane);

namespace detail {

enum class StaticTerm { XX, XY, YY, XZ, YZ };

// One element of a static plane in double precision, at the offset (x, y) with x, y ≥ 0
// (x = 0 or y = 0 on an axis, where the parity of the integrand applies).
double static_cell_integral(StaticTerm term, double x, double y, double dx, double dy, double d);

}  // namespace detail
}  // namespace sheet::kernel
