// The stations of `sheetbatch --stations FILE`, read and placed on the model's grid before the
// first period runs, and the result step that gives the responses there.
#pragma once
#include <optional>
#include <vector>

#include "batch/period_run.hpp"
#include "batch/station_list.hpp"
#include "batch/sweep_options.hpp"
#include "batch/sweep_setup.hpp"

namespace sheet::batch {

// The stations of the options (none without --stations), each checked to lie on the grid of the
// sweep's mesh and the cell sizes of its model deck. Throws FatalError
// "<<<  --stations FILE: REASON  >>>" for a table that cannot be read or a station off the grid.
std::optional<std::vector<Station>> sweep_stations(const SweepOptions& options, const SweepSetup& setup);

// The step that makes a period's full-precision result: at the stations when there are any,
// otherwise at the points of the point deck.
ResultStep result_step(const std::optional<std::vector<Station>>& stations);

}  // namespace sheet::batch
