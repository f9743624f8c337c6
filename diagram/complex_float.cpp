/*
 * Computes the modulus and the phase in degrees of single-precision complex values, using the
 * constants of the detail namespace.
 */
#include "diagram/complex_float.hpp"

#include <cmath>

namespace sheet::diagram {

float modulus(Complex w) {
    const float a = w.real();
    const float b = w.imag();
    return std::sqrt(a * a + b * b);
}

float phase_degrees(Complex w) {
    float a = w.real();
    if (a <= detail::kPhaseShift) {
        a += detail::kPhaseShift;
    }
    float theta = std::atan2(w.imag(), a);
    // atan2 returns angles in (−π, π]; adding the float 2π moves negative angles above 0.
    if (theta < 0.0F) {
        theta += detail::kPhaseTurn;
    }
    return theta * detail::kDegreesPerRadian;
}

}  // namespace sheet::diagram
