/*
 * Computes reference positions and distances for the tests on the WGS84 ellipsoid, apart from the
 * code under test. vincenty_direct walks a geodesic of given length and start azimuth from a
 * position, refining the angular arc length until it settles. It returns degrees with longitude
 * wrapped. metres_apart gives a local flat distance scaled by the ellipsoid's curvature radii at
 * the mean latitude. The two functions share only the degree-to-radian factor.
 */
#include "geodesic_reference.hpp"

#include <cmath>
#include <numbers>

namespace sheet::batch::testing {

namespace {
constexpr double kRad = std::numbers::pi / 180.0;
}

GeoPosition vincenty_direct(GeoPosition start, double alpha1_deg, double s) {
    const double a = 6378137.0, f = 1.0 / 298.257223563, b = a * (1.0 - f);
    const double alpha1 = alpha1_deg * kRad;
    // Works on the reduced latitude U1, where tan U1 = (1 - f) tan(latitude), and takes its cosine
    // and sine from the tangent.
    const double tanU1 = (1.0 - f) * std::tan(start.latitude * kRad);
    const double cosU1 = 1.0 / std::sqrt(1.0 + tanU1 * tanU1), sinU1 = tanU1 * cosU1;
    const double sigma1 = std::atan2(tanU1, std::cos(alpha1));
    const double sinAlpha = cosU1 * std::sin(alpha1);
    const double cos2Alpha = 1.0 - sinAlpha * sinAlpha;
    const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
    const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
    const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
    // Starts from the spherical guess s/(bA) and adds the series correction until two estimates
    // differ by at most 1e-13 radians.
    double sigma = s / (b * A), previous = 0.0, cos2SigmaM = 0.0;
    do {
        cos2SigmaM = std::cos(2.0 * sigma1 + sigma);
        const double sinS = std::sin(sigma), cosS = std::cos(sigma);
        const double deltaSigma = B * sinS *
                                  (cos2SigmaM + B / 4.0 *
                                                    (cosS * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM) -
                                                     B / 6.0 * cos2SigmaM * (-3.0 + 4.0 * sinS * sinS) *
                                                         (-3.0 + 4.0 * cos2SigmaM * cos2SigmaM)));
        previous = sigma;
        sigma = s / (b * A) + deltaSigma;
    } while (std::abs(sigma - previous) > 1e-13);
    const double sinS = std::sin(sigma), cosS = std::cos(sigma);
    const double x = sinU1 * sinS - cosU1 * cosS * std::cos(alpha1);
    const double lat2 =
        std::atan2(sinU1 * cosS + cosU1 * sinS * std::cos(alpha1), (1.0 - f) * std::sqrt(sinAlpha * sinAlpha + x * x));
    const double lambda = std::atan2(sinS * std::sin(alpha1), cosU1 * cosS - sinU1 * sinS * std::cos(alpha1));
    const double C = f / 16.0 * cos2Alpha * (4.0 + f * (4.0 - 3.0 * cos2Alpha));
    const double L = lambda - (1.0 - C) * f * sinAlpha *
                                  (sigma + C * sinS * (cos2SigmaM + C * cosS * (-1.0 + 2.0 * cos2SigmaM * cos2SigmaM)));
    // std::remainder wraps longitude into [-180, 180], e.g. 175 + 10 = 185 becomes -175.
    return {lat2 / kRad, std::remainder(start.longitude + L / kRad, 360.0)};
}

double metres_apart(GeoPosition a, GeoPosition b) {
    // The ellipsoid's radii of curvature at the middle latitude.
    const double e2 = (2.0 - 1.0 / 298.257223563) / 298.257223563;
    const double lat = 0.5 * (a.latitude + b.latitude) * kRad;
    const double w2 = 1.0 - e2 * std::sin(lat) * std::sin(lat);
    const double N = 6378137.0 / std::sqrt(w2), M = N * (1.0 - e2) / w2;
    const double north = (a.latitude - b.latitude) * kRad * M;
    // Wrapping the difference takes the short way across the antimeridian: 179 minus -179 is 358,
    // which becomes -2 degrees.
    const double east = std::remainder(a.longitude - b.longitude, 360.0) * kRad * N * std::cos(lat);
    return std::hypot(north, east);
}

}  // namespace sheet::batch::testing
