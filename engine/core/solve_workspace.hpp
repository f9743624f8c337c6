// What a solve on an operator works with besides the operator's spectra, for the core's solve and
// its adjoint: not part of the core's public interface.
#pragma once
#include "engine/core/operator_parts.hpp"
#include "engine/core/solve.hpp"
#include "engine/solve/grid_planes.hpp"
#include "engine/solve/iteration.hpp"

namespace sheet::core {

// The iteration's grid, the solve's own source spectra and doubled-grid arrays, the convolution
// over them and the operator's kernel spectra, and the contrast R of the model's S (x fastest).
struct SolveWorkspace {
    SolveWorkspace(Operator::Parts& op, const Model& m);
    engine::IterationGrid grid;
    engine::SolveSpectra spectra;
    fft::DoubledGrid product, work;
    engine::Convolution convolution;
    engine::GridPlane R;
};

// Throw core::Error for a model that does not fit the operator it is solved on, and for controls
// out of range.
void check_fit(const Model& operator_model, const Model& m);
void check_controls(const Controls& c);

}  // namespace sheet::core
