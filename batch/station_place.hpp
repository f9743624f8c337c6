// The places of a sweep's response points: in metres from the grid's centre, and on the earth
// through the survey's origin (or, without one, as offsets from 0°N 0°E).
#pragma once
#include <optional>

#include "batch/period_result.hpp"
#include "batch/survey_origin.hpp"

namespace sheet::batch {

// The point's coordinates in metres from the centre of the model's grid.
PlanePoint centre_offset(const SweepModel& model, const PointTransfer& point);

// The origin the sweep's positions are taken from: the one given, or the grid centre at 0°N 0°E
// with x north.
SurveyOrigin placing_origin(const std::optional<SurveyOrigin>& origin);

// The point's latitude and longitude.
GeoPosition station_position(const std::optional<SurveyOrigin>& origin, const SweepModel& model,
                             const PointTransfer& point);

}  // namespace sheet::batch
