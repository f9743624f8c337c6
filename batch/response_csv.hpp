// The full-precision response table of a sweep as CSV for other software: one row per point and
// period, the transfer functions in the MT convention (time factor e^(+iωt)) with the apparent
// resistivities and phases, the points in metres from the grid's centre and on the earth.
#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "batch/period_result.hpp"
#include "batch/survey_origin.hpp"

namespace sheet::batch {

// Writes the table: a comment line stating the conventions and units, a comment line
// "# model: TITLE" with the model's title, a header row, then per
// point (in the order of the point deck) one row per period (in sweep order). Numbers carry 9
// significant digits; the values of a singular transfer function are empty fields. Latitudes and
// longitudes come from `origin`, without one from the grid centre put at 0°N 0°E (the comment
// line says so).
void write_response_csv(std::ostream& out, const std::vector<PeriodResult>& periods,
                        const std::optional<SurveyOrigin>& origin);

// The same into the file `path`, written whole under a temporary name and then renamed. Throws
// std::runtime_error with a one-line reason when it cannot be written.
void write_response_csv_file(const std::filesystem::path& path, const std::vector<PeriodResult>& periods,
                             const std::optional<SurveyOrigin>& origin);

}  // namespace sheet::batch
