/*
 * Places sweep points on the earth: a point measured from the grid's lower corner is shifted by
 * half the grid's extent to the centre and converted through the survey origin, or a default
 * origin when none is given.
 */
#include "batch/station_place.hpp"

namespace sheet::batch {

PlanePoint centre_offset(const SweepModel& model, const PointTransfer& point) {
    return {point.x - 0.5 * model.NX * model.DX, point.y - 0.5 * model.NY * model.DY};
}

SurveyOrigin placing_origin(const std::optional<SurveyOrigin>& origin) { return origin.value_or(SurveyOrigin{}); }

GeoPosition station_position(const std::optional<SurveyOrigin>& origin, const SweepModel& model,
                             const PointTransfer& point) {
    return position_of(placing_origin(origin), centre_offset(model, point));
}

}  // namespace sheet::batch
