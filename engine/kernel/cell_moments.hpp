// Radial moments from r = 0 of a basic function, with its small-radius representation.
#pragma once

#include <vector>

#include "engine/kernel/cell_lines.hpp"

namespace sheet::kernel::detail {

// Solves A·x = b (A real, n × n, row-major; b complex) by Gaussian elimination with partial
// pivoting. A column whose best pivot is below 1e-70 in magnitude is taken as absent: its unknown
// is set to 0 and the remaining equations are solved without it.
std::vector<Complex> solve_with_partial_pivoting(std::vector<double> A, std::vector<Complex> b);

// M_m(L) = ∫₀^L r^m·G(r) dr, m = 0, 1, 2, on a table in linear form. Up to r_K (K = 4 when
// L ≥ r_4, else K = the interval index of L plus 1 and r_K replaced by L) G is represented as
//   G(r) = C1 + C2·r·ln(r/L) + Σ_{i=1..K} a_i·ρ^i + Σ_{i=2..K+1} b_i·ρ^i·ln ρ,  ρ = r/L,
// its 2K coefficients matching G and r·DG at the first K radii; beyond r_K the table's
// interpolant is integrated.
OriginMoments origin_moments(const RadialInterpolant& linear, Complex C1, Complex C2, double L);

}  // namespace sheet::kernel::detail
