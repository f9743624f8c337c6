// The memory a modelling run works in besides its two files.
//
// The run keeps one Workspace: the two doubled-grid arrays of the operator applications, reused
// from pass to pass (the spectra of the kernel file and the solver's unchanging planes are held
// beside it, in the run). Every other working plane belongs to the step that uses it, as a
// GridPlane or a GridPlanePair of its own, so no step depends on what another left in a buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/grid_shape.hpp"

namespace sheet::engine {

// A grid plane of NXY words, zeros when made.
using GridPlane = std::vector<float>;

// A complex grid plane: its real and its imaginary part.
struct GridPlanePair {
    explicit GridPlanePair(std::size_t NXY) : re(NXY), im(NXY) {}
    GridPlane re, im;
    fft::PlaneView view() { return {re, im}; }
};

struct Workspace {
    explicit Workspace(fft::GridShape shape) : tensor_product(shape), tensor_work(shape) {}

    // The tensor product P of an application, transformed back in place.
    fft::DoubledGrid tensor_product;
    // The second array of an application whose spectra are not all held in memory.
    fft::DoubledGrid tensor_work;
};

}  // namespace sheet::engine
