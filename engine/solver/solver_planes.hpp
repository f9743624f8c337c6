// Cell-by-cell arithmetic on the grid planes of the solver and the output step. A complex plane
// is a real-part and an imaginary-part array; real factors multiply both parts alike. Every
// function works cell by cell, so it serves planes of either order (x or y fastest) as long as
// all its planes share one.
#pragma once
#include <span>

#include "engine/fft/grid_shape.hpp"
#include "engine/solver/solver_iteration.hpp"

namespace sheet::engine {

using fft::ConstPlaneView;
using fft::PlaneView;

// The weight of the normal field: w = 1 − Sn/S, the share of the cell's conductance that differs
// from the normal one.
void source_weight(std::span<const float> S, std::span<const float> Sn, std::span<float> w);

// g := factor·g.
void scale(PlaneView g, std::span<const float> factor);

// Σ|u|² over the cells.
double sum_of_squares(ConstPlaneView u);

// Transposes both parts in place: from `m` values fastest to `n` values fastest.
void transpose(PlaneView u, int m, int n);

}  // namespace sheet::engine
