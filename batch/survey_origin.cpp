/*
 * Puts places in a model's plane on the WGS84 ellipsoid and takes them back. The forward path,
 * position_of, turns a plane point into north and east metres by the origin's azimuth, then
 * integrates the geodesic from the grid centre with fixed-length Runge-Kutta steps. The inverse,
 * plane_point_of, starts from a tangent-plane guess and runs Newton steps: each pass places the
 * current guess forward, measures the miss in local metres and rotates it back into plane metres.
 * parse_survey_origin splits the option text on commas, parses each field and checks its range.
 */
#include "batch/survey_origin.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace sheet::batch {

namespace {

constexpr double kSemiMajor = 6378137.0;             // WGS84, metres
constexpr double kFlattening = 1.0 / 298.257223563;  // WGS84
constexpr double kEccentricity2 = kFlattening * (2.0 - kFlattening);
// The step count is rounded up, so a 12 km geodesic takes ceil(2.4) = 3 steps of 4000 m each.
constexpr double kStepLength = 5000.0;      // metres per integration step at most
// Both directions refuse places beyond this distance from the centre.
constexpr double kLongestDistance = 2.0e6;  // metres from the origin: a survey, not a continent
constexpr double kDegree = std::numbers::pi / 180.0;

// The geodesic's state: latitude, longitude and azimuth in radians.
using State = std::array<double, 3>;

// d(state)/ds on the ellipsoid: dφ/ds = cos α / M, dλ/ds = sin α / (N cos φ),
// dα/ds = sin α tan φ / N, with the meridian and prime-vertical radii M and N.
State slope(const State& s) {
    // The meridian radius M and prime-vertical radius N depend only on latitude, so they are
    // recomputed at each of the four probes of a step.
    const double sin_lat = std::sin(s[0]);
    const double w2 = 1.0 - kEccentricity2 * sin_lat * sin_lat;
    const double N = kSemiMajor / std::sqrt(w2);
    const double M = kSemiMajor * (1.0 - kEccentricity2) / (w2 * std::sqrt(w2));
    const double cos_lat = std::cos(s[0]);
    return {std::cos(s[2]) / M, std::sin(s[2]) / (N * cos_lat), std::sin(s[2]) * std::tan(s[0]) / N};
}

// The probe point s + h·d that Runge-Kutta uses to take its intermediate slopes.
State moved(const State& s, const State& d, double h) { return {s[0] + h * d[0], s[1] + h * d[1], s[2] + h * d[2]}; }

// One classical Runge-Kutta step of length h.
State runge_kutta_step(const State& s, double h) {
    const State k1 = slope(s);
    const State k2 = slope(moved(s, k1, h / 2));
    const State k3 = slope(moved(s, k2, h / 2));
    const State k4 = slope(moved(s, k3, h));
    State next;
    // The four slopes are weighted 1, 2, 2, 1 and divided by 6.
    for (std::size_t c = 0; c < 3; ++c) next[c] = s[c] + h / 6.0 * (k1[c] + 2.0 * k2[c] + 2.0 * k3[c] + k4[c]);
    return next;
}

// std::remainder gives a value in [-180, 180], so -180 is turned into 180 and every result lies in
// (-180, 180]. For example, 190 gives -170, and 540 gives -180, which becomes 180.
double wrapped_longitude(double degrees) {
    double lon = std::remainder(degrees, 360.0);
    if (lon == -180.0) lon = 180.0;
    return lon;
}

// North and east offsets in metres of a plane point.
std::array<double, 2> north_east(const SurveyOrigin& origin, PlanePoint p) {
    // Rotates plane axes into north and east. With an azimuth of 90°, north = -y and east = x, so
    // x points east and y points south.
    const double a = origin.azimuth * kDegree;
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

// The transpose of the rotation in north_east, so the two functions undo each other.
PlanePoint plane_point(const SurveyOrigin& origin, double north, double east) {
    const double a = origin.azimuth * kDegree;
    return {north * std::cos(a) + east * std::sin(a), -north * std::sin(a) + east * std::cos(a)};
}

// The first guess of the inverse: north and east offsets on the tangent plane.
PlanePoint flat_guess(const SurveyOrigin& origin, GeoPosition position) {
    // Uses the local radii at the origin's latitude. The longitude difference is wrapped, so going
    // from 179° to -179° counts as 2° east rather than 358° west.
    const double lat = origin.centre.latitude * kDegree;
    const double w2 = 1.0 - kEccentricity2 * std::sin(lat) * std::sin(lat);
    const double N = kSemiMajor / std::sqrt(w2);
    const double M = kSemiMajor * (1.0 - kEccentricity2) / (w2 * std::sqrt(w2));
    const double north = (position.latitude - origin.centre.latitude) * kDegree * M;
    const double east = wrapped_longitude(position.longitude - origin.centre.longitude) * kDegree * N * std::cos(lat);
    return plane_point(origin, north, east);
}

// The difference of two positions in metres (north, east), for the Newton steps of the inverse.
std::array<double, 2> metres_between(GeoPosition a, GeoPosition b) {
    // This scale is a sphere of the semi-major radius and is only close to the true metric. It is
    // enough for the Newton steps, because each pass measures the miss again from the new guess.
    const double lat = a.latitude * kDegree;
    return {(b.latitude - a.latitude) * kDegree * kSemiMajor,
            wrapped_longitude(b.longitude - a.longitude) * kDegree * kSemiMajor * std::cos(lat)};
}

// from_chars must consume the whole text, so empty text, a trailing "12x", a leading space or a
// leading '+' are all refused. The text "inf" or "nan" parses, but isfinite then refuses it.
double parse_degrees(const std::string& text, const std::string& what) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, v);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(v)) {
        throw std::invalid_argument(what + " '" + text + "' is no number of degrees");
    }
    return v;
}

// Always returns at least one field. Empty text gives one empty field, and "1,2," gives three
// fields, the last one empty. Spaces are kept, so "1, 2" fails later in parse_degrees.
std::vector<std::string> comma_fields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

GeoPosition geodesic_end(GeoPosition start, double azimuth, double distance) {
    // At least one step is taken. A zero distance gives one step with h = 0, which returns the
    // start unchanged.
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / kStepLength)));
    const double h = distance / steps;
    State s{start.latitude * kDegree, start.longitude * kDegree, azimuth * kDegree};
    for (int k = 0; k < steps; ++k) s = runge_kutta_step(s, h);
    // Only the longitude is wrapped; the latitude comes straight from the integration.
    return {s[0] / kDegree, wrapped_longitude(s[1] / kDegree)};
}

GeoPosition position_of(const SurveyOrigin& origin, PlanePoint point) {
    const auto [north, east] = north_east(origin, point);
    const double distance = std::hypot(north, east);
    if (distance > kLongestDistance) throw std::invalid_argument("a station lies too far from the origin");
    // The centre itself is returned without integrating.
    if (distance == 0.0) return origin.centre;
    // The bearing is measured from north toward east. A point 1000 m due east gives atan2(1000, 0)
    // = 90°.
    return geodesic_end(origin.centre, std::atan2(east, north) / kDegree, distance);
}

PlanePoint plane_point_of(const SurveyOrigin& origin, GeoPosition position) {
    PlanePoint p = flat_guess(origin, position);
    // The negated test also refuses a NaN guess. The margin of 1.5 allows for the flat guess
    // differing from the geodesic distance, but position_of still refuses anything past 2000 km.
    if (!(std::hypot(p.x, p.y) <= 1.5 * kLongestDistance)) {
        throw std::invalid_argument("a station lies too far from the origin");
    }
    for (int iteration = 0; iteration < 50; ++iteration) {
        // Newton's step with the local metric: the miss in metres turned back into plane metres.
        const auto [dn, de] = metres_between(position_of(origin, p), position);
        // plane_point reads only the azimuth, so a default centre is enough for this rotation.
        const PlanePoint step = plane_point(SurveyOrigin{{}, origin.azimuth}, dn, de);
        p.x += step.x;
        p.y += step.y;
        // Stops once a correction is below 0.1 mm. If 50 passes go by without that, the position
        // is refused.
        if (std::hypot(step.x, step.y) < 1.0e-4) return p;
    }
    throw std::invalid_argument("a station's position cannot be placed in the model's plane");
}

SurveyOrigin parse_survey_origin(const std::string& text) {
    const std::vector<std::string> fields = comma_fields(text);
    if (fields.size() < 2 || fields.size() > 3) {
        throw std::invalid_argument("the origin is LAT,LON or LAT,LON,AZ in degrees, not '" + text + "'");
    }
    SurveyOrigin origin;
    origin.centre.latitude = parse_degrees(fields[0], "latitude");
    origin.centre.longitude = parse_degrees(fields[1], "longitude");
    // The azimuth is reduced into [-180, 180], so 370 becomes 10.
    if (fields.size() == 3) origin.azimuth = std::remainder(parse_degrees(fields[2], "azimuth"), 360.0);
    if (std::abs(origin.centre.latitude) > 89.0) {
        throw std::invalid_argument("latitude '" + fields[0] + "' lies outside -89 ... 89 (no survey at a pole)");
    }
    // Longitudes from -180 to 360 are accepted, then wrapped, so 270 becomes -90.
    if (origin.centre.longitude < -180.0 || origin.centre.longitude > 360.0) {
        throw std::invalid_argument("longitude '" + fields[1] + "' lies outside -180 ... 360");
    }
    origin.centre.longitude = wrapped_longitude(origin.centre.longitude);
    return origin;
}

}  // namespace sheet::batch
