// One period of a sweep in memory: the sweep's model read once from its deck, then per period
// one operator (one kernel step) and the X and Y plane-wave solves on it, with the controls the
// sweep has always given its modelling runs.
#pragma once
#include <string>

#include "batch/period_result.hpp"
#include "batch/sweep_setup.hpp"
#include "engine/core/operator.hpp"
#include "engine/core/solve.hpp"

namespace sheet::batch {

// EPS0 and IT_MAX of every run of a sweep.
inline constexpr core::Controls kSweepControls{0.001F, 1000};

// The model deck of the sweep on the sweep's grid, read once. Throws FatalError with the
// modelling program's messages for a deck it would refuse.
struct SweepDeck {
    std::string title;  // trailing blanks removed
    core::Model model;
};
SweepDeck read_sweep_deck(const SweepSetup& setup);

// The fields of the two polarizations of one period, on one operator.
struct PeriodFields {
    core::Fields x;
    core::Fields y;
    core::Operator::Usage usage;  // what the operator ran: one kernel step, two solves
};

// Solves the period T (as the period list gives it; the runs take it to six digits, as they
// always read it) on `threads` threads.
PeriodFields solve_period(const core::Model& model, float T, int threads);

}  // namespace sheet::batch
