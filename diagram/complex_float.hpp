// Single-precision complex arithmetic of the transfer functions: the quotient, the modulus and
// the phase in degrees, each in the one arithmetic order the reports rely on.
#pragma once
#include <complex>

#include "engine/core/transfer_pair.hpp"

namespace sheet::diagram {

static_assert(sizeof(float) == 4);

// A field value or transfer function at a point: real part, then imaginary part, single precision.
using Complex = std::complex<float>;

// The quotient of the transfer functions, in the core with them.
using core::divide;

// √(a² + b²) of w = a + ib, in single precision.
float modulus(Complex w);

// The phase of w in degrees, in [0, 360] (360 only where a tiny negative angle rounds up):
// a ≤ 1e-20 (every negative a included) is shifted by 1e-20 first, so a purely real negative
// value has phase 180°, 0 + ib has phase 90° or 270°, and 0 + 0i has phase 0°.
float phase_degrees(Complex w);

namespace detail {

// The constants of the phase, as single-precision values.
inline constexpr float kPhaseShift = 9.999999682655225e-21F;   // 1e-20
inline constexpr float kPhaseTurn = 6.2831854820251465F;       // 2π as a float, added to negative angles
inline constexpr float kDegreesPerRadian = 57.2957763671875F;  // one float step below 180/π

}  // namespace detail
}  // namespace sheet::diagram
