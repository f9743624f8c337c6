// The memory a modelling run works in besides its two files.
//
// The run keeps one Workspace: the threads and the 2-D transform of its convolutions, the two
// doubled-grid arrays of the operator applications, reused from pass to pass, and the Hankel
// filter tables. Every other working plane belongs to the step that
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
#include "engine/solve/convolution.hpp"
#include "engine/solve/grid_planes.hpp"

namespace sheet::engine {

// A grid plane and a complex grid plane of the model's size, for a step's own use.
inline GridPlane grid_plane(const Model& m) { return GridPlane(static_cast<std::size_t>(m.NXY)); }
inline GridPlanePair grid_plane_pair(const Model& m) { return GridPlanePair(static_cast<std::size_t>(m.NXY)); }

// The grid of the model.
inline fft::GridShape grid_shape(const Model& m) { return {m.NX, m.NY}; }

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

    // The threads that share the run's transforms and the kernel step's loops.
    const fft::WorkerPool& workers() const { return workers_; }

    // The run's 2-D transform of doubled-grid arrays, made on first use and reused by every step.
    const fft::FftPlan& fft_plan() {
        if (!fft_plan_) fft_plan_.emplace(shape_, fft::PlanRigour::Estimate, &workers_);
        return *fft_plan_;
    }

    // The applications of a step: the run's transform and arrays with `spectra`.
    Convolution convolution(SheetSpectra& spectra) {
        return Convolution(fft_plan(), spectra, tensor_product, tensor_work);
    }

private:
    fft::GridShape shape_;
    fft::WorkerPool workers_;
    std::optional<fft::FftPlan> fft_plan_;
};

}  // namespace sheet::engine
