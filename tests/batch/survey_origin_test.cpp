// The places of a survey on the earth: the plane of the model put on the WGS84 ellipsoid about
// its origin, checked against Vincenty's direct solution of the geodesic (1975), written here
// from its published series.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "batch/survey_origin.hpp"
#include "batch/sweep_options.hpp"
#include "geodesic_reference.hpp"

namespace sheet::batch::testing {
namespace {

// Multiplying degrees by kRad gives radians, and dividing radians by it gives degrees.
constexpr double kRad = std::numbers::pi / 180.0;

struct PlaceCase {
    SurveyOrigin origin;
    PlanePoint point;  // metres from the grid centre
};

// With azimuth 0, x runs north and y east. The cases cover four azimuths, both hemispheres, and a
// point near longitude 180 that crosses the date line. They also include the grid centre itself,
// which must land on the origin.
const std::vector<PlaceCase> kPlaces{
    {{{0.0, 0.0}, 0.0}, {100000.0, 0.0}},        {{{0.0, 0.0}, 0.0}, {0.0, 100000.0}},
    {{{-33.9, 18.4}, 0.0}, {-70000.0, 70000.0}}, {{{60.2, 24.9}, 30.0}, {70000.0, -70000.0}},
    {{{45.0, -120.0}, 90.0}, {0.0, -100000.0}},  {{{-75.0, 179.5}, -45.0}, {60000.0, 80000.0}},  // across the date line
    {{{35.0, 139.0}, 12.5}, {-2500.0, 1200.0}},  {{{10.0, 10.0}, 0.0}, {0.0, 0.0}},
};

TEST(SurveyOrigin, PlacesMatchTheGeodesicOfVincentyWithinAMillimetre) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE("origin " + std::to_string(c.origin.centre.latitude) + " " +
                     std::to_string(c.origin.centre.longitude) + " az " + std::to_string(c.origin.azimuth) +
                     ", point " + std::to_string(c.point.x) + " " + std::to_string(c.point.y));
        const GeoPosition found = position_of(c.origin, c.point);
        // y lies 90° clockwise of x, seen from above (z down).
        const double direction = c.origin.azimuth + std::atan2(c.point.y, c.point.x) / kRad;
        const GeoPosition reference = vincenty_direct(c.origin.centre, direction, std::hypot(c.point.x, c.point.y));
        EXPECT_LT(metres_apart(found, reference), 1e-3);
        // The inverse must bring the found place back to the plane point within a millimetre.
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
    // A longitude of 200 is taken and wrapped to -160, and a missing azimuth is 0. Latitude 89.5,
    // longitude 400, empty or extra fields, text and nan are refused.
    EXPECT_EQ(parse_survey_origin("10,200").centre.longitude, -160.0);
    EXPECT_EQ(parse_survey_origin("10,20").azimuth, 0.0);
    for (const char* bad : {"", "10", "10,20,30,40", "89.5,0", "10,400", "a,b", "10,,3", "10,20,x", "nan,0"}) {
        EXPECT_THROW(parse_survey_origin(bad), std::invalid_argument) << bad;
    }
}

// Parses the arguments with the sweep's option specs, then builds the options from them.
SweepOptions options_of(std::vector<std::string> args) {
    return sweep_options(parse_command_line(args, sweep_option_specs()));
}

TEST(SweepOptions, OriginErrorFloorAndStationsFromTheCommandLine) {
    const SweepOptions given =
        options_of({"--origin", "-33.5,18.25,30", "--error-floor", "0.1", "--stations", "s.csv"});
    ASSERT_TRUE(given.origin.has_value());
    EXPECT_EQ(given.origin->centre.latitude, -33.5);
    EXPECT_EQ(given.origin->azimuth, 30.0);
    EXPECT_EQ(given.error_floor, 0.1);
    EXPECT_EQ(given.stations, std::filesystem::path("s.csv"));
    // With no arguments there is no origin and no station table, and the error floor is 0.05.
    const SweepOptions none = options_of({});
    EXPECT_FALSE(none.origin || none.stations);
    EXPECT_EQ(none.error_floor, 0.05);
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused{
        {{"--origin", "95,3"}, "--origin: latitude '95' lies outside -89 ... 89 (no survey at a pole)"},
        {{"--origin", "1"}, "--origin: the origin is LAT,LON or LAT,LON,AZ in degrees, not '1'"},
        {{"--error-floor", "0"}, "--error-floor takes a number above 0 and below 10, not '0'"},
        {{"--error-floor", "x"}, "--error-floor takes a number above 0 and below 10, not 'x'"},
        {{"--stations", ""}, "--stations needs a non-empty name"},
    };
    // Each refused argument must throw UsageError with exactly this text; returning normally is a
    // failure.
    for (const auto& [args, message] : refused) {
        try {
            options_of(args);
            ADD_FAILURE() << args[0] << " " << args[1];
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

}  // namespace
}  // namespace sheet::batch::testing
