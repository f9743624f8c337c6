/*
 * Builds the per-run cosine and sine tables for the twelve diagram directions. It uses them to
 * evaluate a rotated tensor or vector at each direction, storing the modulus and the phase in
 * degrees. PD_TENSOR and PD_VECTOR both need tables from make_direction_tables.
 */
#include "diagram/polarization_diagram.hpp"

#include <cmath>
#include <cstddef>

namespace sheet::diagram {

namespace {

void set_direction(Diagram& diagram, std::size_t m, Complex w) {
    diagram.mod[m] = modulus(w);
    diagram.arg[m] = phase_degrees(w);
}

}  // namespace

DirectionTables make_direction_tables() {
    DirectionTables t;
    float phi = 0.0F;
    for (std::size_t m = 0; m < kDirections; ++m) {
        const float c = std::cos(phi);
        const float s = std::sin(phi);
        t.cos_phi[m] = c;
        t.sin_phi[m] = s;
        // c2 and s2 are half of cos2φ and sin2φ. At 45° (m = 3), c2 = 0 and s2 = 0.5.
        t.c2[m] = (c * c - s * s) * 0.5F;
        t.s2[m] = s * c;
        // Accumulating the step, rather than computing m·step, carries rounding into later angles.
        phi += detail::kDirectionStep;
    }
    return t;
}

TensorDiagram PD_TENSOR(const DirectionTables& dirs, Complex a, Complex b, Complex c, Complex d) {
    const Complex p = (a + d) * 0.5F;
    const Complex q = a - d;
    const Complex r = b + c;
    const Complex u = (b - c) * 0.5F;
    TensorDiagram result;
    for (std::size_t m = 0; m < kDirections; ++m) {
        set_direction(result.main, m, p + q * dirs.c2[m] + r * dirs.s2[m]);
        set_direction(result.adnl, m, u + r * dirs.c2[m] - q * dirs.s2[m]);
    }
    return result;
}

Diagram PD_VECTOR(const DirectionTables& dirs, Complex p, Complex q) {
    Diagram result;
    for (std::size_t m = 0; m < kDirections; ++m) {
        set_direction(result, m, p * dirs.cos_phi[m] + q * dirs.sin_phi[m]);
    }
    return result;
}

}  // namespace sheet::diagram
