#include "diagram/complex_float.hpp"

#include <cmath>

namespace sheet::diagram {

Complex divide(Complex n, Complex d) {
    const float a = n.real();
    const float b = n.imag();
    const float c = d.real();
    const float e = d.imag();
    if (std::fabs(c) >= std::fabs(e)) {
        const float r = e / c;
        const float den = c + e * r;
        return {(a + b * r) / den, (b - a * r) / den};
    }
    const float r = c / e;
    const float den = c * r + e;
    return {(a * r + b) / den, (b * r - a) / den};
}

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
    if (theta < 0.0F) {
        theta += detail::kPhaseTurn;
    }
    return theta * detail::kDegreesPerRadian;
}

}  // namespace sheet::diagram
