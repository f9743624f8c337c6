// An independent reference for places on the earth in the tests: Vincenty's direct solution of
// the geodesic on the WGS84 ellipsoid (1975), written from its published series.
#pragma once
#include "batch/survey_origin.hpp"

namespace sheet::batch::testing {

// The end of the geodesic of length s (metres) leaving `start` at azimuth alpha1 (degrees).
GeoPosition vincenty_direct(GeoPosition start, double alpha1_deg, double s);

// The distance in metres between two nearby positions (good to a part in 10⁵ within 100 km).
double metres_apart(GeoPosition a, GeoPosition b);

}  // namespace sheet::batch::testing
