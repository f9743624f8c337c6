// The memory a modelling run works in besides its two files.
//
// The run keeps one Workspace: the threads and the 2-D transform of its convolutions, the two
// doubled-grid arrays of the operator applications, reused from pass to pass, the Hankel filter
// tables and the solver's unchanging planes. Every other working plane belongs to the step that
// uses it, as a GridPlane or a GridPlanePair of its own, so no step depends on what another left
// in a buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/fft_plan.hpp"
#include "engine/fft/grid_shape.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/hankel/hankel_transform.hpp"
#include "engine/model/model.hpp"

namespace sheet::engine {

// A grid plane of NXY words, zeros when made.
using GridPlane = std::vector<float>;

// A complex grid plane: its real and its imaginary part.
struct GridPlanePair {
    explicit GridPlanePair(std::size_t NXY) : re(NXY), im(NXY) {}
    GridPlane re, im;
    fft::PlaneView view() { return {re, im}; }
};

// A grid plane and a complex grid plane of the model's size, for a step's own use.
inline GridPlane grid_plane(const Model& m) { return GridPlane(static_cast<std::size_t>(m.NXY)); }
inline GridPlanePair grid_plane_pair(const Model& m) { return GridPlanePair(static_cast<std::size_t>(m.NXY)); }

// What every pass of the solver reads unchanged, x fastest: the contrast R and the initial
// approximation χ0 of both components.
struct SolverInputs {
    std::vector<float> R;
    std::vector<float> chi0x_re, chi0x_im, chi0y_re, chi0y_im;
};

class Workspace {
public:
    // `threads`: the threads of the run's parallel loops.
    Workspace(fft::GridShape shape, int threads)
        : tensor_product(shape), tensor_work(shape), shape_(shape), workers_(threads) {}
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The tensor product P of an application, transformed back in place.
    fft::DoubledGrid tensor_product;
    // The second array of an application whose spectra are not all held in memory.
    fft::DoubledGrid tensor_work;

    // The Hankel filter tables, built by the first step that needs them.
    std::optional<hankel::HankelFilters> filters;

    // The solver's unchanging planes, read from the kernel file by the first pass that needs
    // them; the step that writes χ0 empties it.
    std::optional<SolverInputs> solver_inputs;

    // The threads that share the run's transforms and the kernel step's loops.
    const fft::WorkerPool& workers() const { return workers_; }

    // The run's 2-D transform of doubled-grid arrays, made on first use and reused by every step.
    const fft::FftPlan& fft_plan() {
        if (!fft_plan_) fft_plan_.emplace(shape_, fft::PlanRigour::Estimate, &workers_);
        return *fft_plan_;
    }

private:
    fft::GridShape shape_;
    fft::WorkerPool workers_;
    std::optional<fft::FftPlan> fft_plan_;
};

}  // namespace sheet::engine
