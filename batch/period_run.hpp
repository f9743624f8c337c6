// One period of a sweep: the X and Y runs of the engine and the diagram step, fed by answer
// files in the current folder, then (when the sweep's outputs need it) the period's
// full-precision result.
#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <ostream>

#include "batch/period_outcome.hpp"
#include "batch/period_result.hpp"
#include "batch/sheetbatch.hpp"
#include "batch/sweep_setup.hpp"

namespace sheet::batch {

// The full-precision result of period i (from 1) of period T, computed in the folder where the
// period ran, right after its diagram step.
using ResultStep = std::function<PeriodResult(const SweepSetup& setup, int i, float T)>;

// The full-precision result of period i from its two work files, right after its diagram step.
PeriodResult full_precision_result(const SweepSetup& setup, int i, float T);

// Everything a period needs, the same for every period of the sweep.
struct PeriodWork {
    BatchSteps steps;
    SweepSetup setup;
    ResultStep result;  // empty when no output of the sweep needs the results
    bool keep_work_files = false;  // the period's work files go with its reports to the sweep's commit
};

// Takes the outcome of the next period in the list. Throws to stop the sweep (a failed period).
using CommitOutcome = std::function<void(PeriodOutcome&& outcome)>;

// Runs period i (from 1) of period T in the current folder, writing to `screen`; returns its
// result when the work asks for one. A step's fatal error propagates.
std::optional<PeriodResult> run_period(const PeriodWork& work, int i, float T, std::ostream& screen);

// The same with the screen kept and every way of ending recorded in the outcome.
PeriodOutcome run_period_recorded(const PeriodWork& work, int i, float T);

// The outcome of period i ended by `error`: a FatalError's message and status, or any other
// error as an internal one.
PeriodOutcome failed_period(int i, const std::exception& error);

}  // namespace sheet::batch
