// The grid planes of the solver and the output step, and cell-by-cell arithmetic on them. A complex plane
// is a real-part and an imaginary-part array; real factors multiply both parts alike. Every
// function works cell by cell, so it serves planes of either order (x or y fastest) as long as
// all its planes share one.
#pragma once
#include <span>
#include <vector>

#include "engine/fft/grid_shape.hpp"

namespace sheet::engine {

using fft::ConstPlaneView;
using fft::PlaneView;

// A grid plane of NXY words, zeros when made.
using GridPlane = std::vector<float>;

// A complex grid plane: its real and its imaginary part.
struct GridPlanePair {
    explicit GridPlanePair(std::size_t NXY) : re(NXY), im(NXY) {}
    GridPlane re, im;
    fft::PlaneView view() { return {re, im}; }
    fft::ConstPlaneView view() const { return {re, im}; }
};

// copy := from.
void copy_plane(ConstPlaneView from, PlaneView to);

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
