// The full-precision response table of a sweep as CSV: one row per point and period, the
// transfer functions in this suite's convention with the apparent resistivities and phases.
#pragma once
#include <filesystem>
#include <ostream>
#include <vector>

#include "batch/period_result.hpp"

namespace sheet::batch {

// Writes the table: a comment line stating the conventions and units, a header row, then per
// point (in the order of the point deck) one row per period (in sweep order). Numbers carry 9
// significant digits; the values of a singular transfer function are empty fields.
void write_response_csv(std::ostream& out, const std::vector<PeriodResult>& periods);

}  // namespace sheet::batch
