// The inversion: L-BFGS with bounds (NLopt) minimising χ² + λ·(roughness + α·|m − m_ref|²) at a
// fixed trade-off λ, and the cooling of λ until the target RMS.
//
// The trade-off rule (Occam-style cooling): λ starts at λ0 = χ²(m_start)/(number of region cells
// + neighbour pairs) unless given, so that misfit and regularisation begin on one scale. Each
// stage minimises the objective at its λ from the model of the stage before; when the stage ends
// with RMS at or below the target the inversion stops, its model being the smoothest of the
// stages that fit. Otherwise λ is divided by the cooling factor (default 4) and a new stage
// begins, until the stage limit, or until a stage lowers the RMS by less than 1 % (the data
// cannot be fitted better at any λ the rule would reach).
#pragma once
#include <functional>
#include <span>
#include <vector>

#include "invert/misfit.hpp"

namespace sheet::invert {

struct InversionSettings {
    double target_rms = 1.0;
    double SMIN = 1e-2, SMAX = 1e5;  // bounds of S, siemens
    Regularisation regularisation;   // an empty reference is the starting model
    double initial_tradeoff = 0.0;   // λ0; 0 for the rule above
    double cooling = 4.0;
    int max_stages = 12;
    int evaluations_per_stage = 40;  // misfit and gradient evaluations of one L-BFGS run
};

// One L-BFGS iteration (one evaluation) of the inversion.
struct IterationRecord {
    int stage = 0;
    int evaluation = 0;
    double tradeoff = 0.0;
    double rms = 0.0;
    double roughness = 0.0;
    double objective = 0.0;
};

struct InversionResult {
    std::vector<double> m;  // the final log S of the region's cells
    double rms = 0.0;
    bool reached_target = false;
    std::vector<IterationRecord> history;
};

// Called after each evaluation, e.g. for a progress line; may be empty.
using InversionObserver = std::function<void(const IterationRecord&)>;

// Inverts from the starting log conductances `start` (clamped to the bounds).
InversionResult invert(const Misfit& misfit, std::span<const double> start, const InversionSettings& settings,
                       const InversionObserver& observer = {});

}  // namespace sheet::invert
