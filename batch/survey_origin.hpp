// Where a model lies on the earth: the latitude and longitude of the grid's centre and the
// azimuth of its x axis. A place in the model's plane, in metres from the grid's centre, is put on
// the WGS84 ellipsoid by the azimuthal equidistant projection about the centre: the geodesic from
// the centre has the place's distance and direction. The geodesic is integrated numerically;
// within 1000 km of the centre the positions are exact to better than a millimetre.
#pragma once
#include <optional>
#include <string>

namespace sheet::batch {

// A position on the WGS84 ellipsoid in degrees (north and east positive).
struct GeoPosition {
    double latitude = 0.0;
    double longitude = 0.0;
};

struct SurveyOrigin {
    GeoPosition centre;    // the grid's centre
    double azimuth = 0.0;  // of the grid's x axis, degrees clockwise from north; y lies 90° further
};

// A place in the model's plane: metres along x and y from the grid's centre.
struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
};

// The end of the geodesic that leaves `start` at `azimuth` (degrees from north) and runs
// `distance` metres along the WGS84 ellipsoid.
GeoPosition geodesic_end(GeoPosition start, double azimuth, double distance);

// The position of a plane point, and the plane point of a position (the inverse, solved to a
// millimetre); a place more than 2000 km from the centre is refused with std::invalid_argument.
GeoPosition position_of(const SurveyOrigin& origin, PlanePoint point);
PlanePoint plane_point_of(const SurveyOrigin& origin, GeoPosition position);

// "LAT,LON" or "LAT,LON,AZ" in decimal degrees: latitude −89 … 89, longitude −180 … 360, any
// azimuth (taken modulo 360). Throws std::invalid_argument with a one-line reason.
SurveyOrigin parse_survey_origin(const std::string& text);

}  // namespace sheet::batch
