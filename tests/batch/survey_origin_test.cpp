// The places of a survey on the earth: the plane of the model put on the WGS84 ellipsoid about
// its origin, checked against Vincenty's direct solution of the geodesic (1975), written here
// from its published series.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "batch/survey_origin.hpp"

namespace sheet::batch::testing {
namespace {

constexpr double kRad = std::numbers::pi / 180.0;

// Vincenty's direct problem on WGS84: the end of the geodesic of length s (metres) leaving
// (lat, lon) at azimuth alpha1 (degrees).
GeoPosition vincenty_direct(GeoPosition start, double alpha1_deg, double s) {
    const double a = 6378137.0, f = 1.0 / 298.257223563, b = a * (1.0 - f);
    const double alpha1 = alpha1_deg * kRad;
    const double tanU1 = (1.0 - f) * std::tan(start.latitude * kRad);
    const double cosU1 = 1.0 / std::sqrt(1.0 + tanU1 * tanU1), sinU1 = tanU1 * cosU1;
    const double sigma1 = std::atan2(tanU1, std::cos(alpha1));
    const double sinAlpha = cosU1 * std::sin(alpha1);
    const double cos2Alpha = 1.0 - sinAlpha * sinAlpha;
    const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
    const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
    const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
    double sigma = s / (b * A), previous = 0.0, cos2SigmaM = 0.0;
    do {
        cos2SigmaM = std::cos(2.0 * sigma1 + sigma);
        const double sinS = std::sin(sigma), cosS = std::cos(sigma);
        const double deltaSigma =
            B * sinS *
            (cos2SigmaM + B / 4.0 *
                              (cosS * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM) -
                               B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinS * sinS) *
                                   (-3.0 + 4.0 * cos2SigmaM * cos2SigmaM)));
        previous = sigma;
        sigma = s / (b * A) + deltaSigma;
    } while (std::abs(sigma - previous) > 1e-13);
    const double sinS = std::sin(sigma), cosS = std::cos(sigma);
    const double x = sinU1 * sinS - cosU1 * cosS * std::cos(alpha1);
    const double lat2 = std::atan2(sinU1 * cosS + cosU1 * sinS * std::cos(alpha1),
                                   (1.0 - f) * std::sqrt(sinAlpha * sinAlpha + x * x));
    const double lambda = std::atan2(sinS * std::sin(alpha1), cosU1 * cosS - sinU1 * sinS * std::cos(alpha1));
    const double C = f / 16.0 * cos2Alpha * (4.0 + f * (4.0 - 3.0 * cos2Alpha));
    const double L = lambda - (1.0 - C) * f * sinAlpha *
                                  (sigma + C * sinS * (cos2SigmaM + C * cosS * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
    return {lat2 / kRad, std::remainder(start.longitude + L / kRad, 360.0)};
}

// The distance in metres between two nearby positions.
double metres_apart(GeoPosition a, GeoPosition b) {
    const double north = (a.latitude - b.latitude) * kRad * 6.37e6;
    const double east = std::remainder(a.longitude - b.longitude, 360.0) * kRad * 6.37e6 * std::cos(a.latitude * kRad);
    return std::hypot(north, east);
}

struct PlaceCase {
    SurveyOrigin origin;
    PlanePoint point;  // metres from the grid centre
};

const std::vector<PlaceCase> kPlaces{
    {{{0.0, 0.0}, 0.0}, {100000.0, 0.0}},
    {{{0.0, 0.0}, 0.0}, {0.0, 100000.0}},
    {{{-33.9, 18.4}, 0.0}, {-70000.0, 70000.0}},
    {{{60.2, 24.9}, 30.0}, {70000.0, -70000.0}},
    {{{45.0, -120.0}, 90.0}, {0.0, -100000.0}},
    {{{-75.0, 179.5}, -45.0}, {60000.0, 80000.0}},  // across the date line
    {{{35.0, 139.0}, 12.5}, {-2500.0, 1200.0}},
    {{{10.0, 10.0}, 0.0}, {0.0, 0.0}},
};

TEST(SurveyOrigin, PlacesMatchTheGeodesicOfVincentyWithinAMillimetreOut100Km) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE("origin " + std::to_string(c.origin.centre.latitude) + " " +
                     std::to_string(c.origin.centre.longitude) + " az " + std::to_string(c.origin.azimuth) +
                     ", point " + std::to_string(c.point.x) + " " + std::to_string(c.point.y));
        const GeoPosition found = position_of(c.origin, c.point);
        // y lies 90° clockwise of x, seen from above (z down).
        const double direction = c.origin.azimuth + std::atan2(c.point.y, c.point.x) / kRad;
        const GeoPosition reference =
            vincenty_direct(c.origin.centre, direction, std::hypot(c.point.x, c.point.y));
        EXPECT_LT(metres_apart(found, reference), 1e-3);
        const PlanePoint back = plane_point_of(c.origin, found);
        EXPECT_NEAR(back.x, c.point.x, 1e-3);
        EXPECT_NEAR(back.y, c.point.y, 1e-3);
    }
}

TEST(SurveyOrigin, OriginFromItsText) {
    const SurveyOrigin o = parse_survey_origin("-33.5,18.25,30");
    EXPECT_EQ(o.centre.latitude, -33.5);
    EXPECT_EQ(o.centre.longitude, 18.25);
    EXPECT_EQ(o.azimuth, 30.0);
    EXPECT_EQ(parse_survey_origin("10,200").centre.longitude, -160.0);
    EXPECT_EQ(parse_survey_origin("10,20").azimuth, 0.0);
    for (const char* bad : {"", "10", "10,20,30,40", "89.5,0", "10,400", "a,b", "10,,3", "10,20,x", "nan,0"}) {
        EXPECT_THROW(parse_survey_origin(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace sheet::batch::testing
