// Polarization diagrams: a transfer tensor or vector rotated over twelve directions
// φ(m) = (m − 1)·15°, m = 1..12 (0° to 165°), given as modulus and phase.
#pragma once
#include "diagram/complex_float.hpp"

#include <array>

namespace sheet::diagram {

inline constexpr int kDirections = 12;

using DirectionRow = std::array<float, kDirections>;

// The direction tables of a run, built once. The angle is advanced by repeated single-precision
// addition of the 15° step, starting at 0.
struct DirectionTables {
    DirectionRow cos_phi{};
    DirectionRow sin_phi{};
    DirectionRow c2{};  // (cos²φ − sin²φ)·0.5
    DirectionRow s2{};  // sinφ·cosφ
};

DirectionTables make_direction_tables();

// One diagram: modulus and phase (degrees) per direction.
struct Diagram {
    DirectionRow mod{};
    DirectionRow arg{};
};

// The two diagrams of a tensor: the main and the additional element of the rotated tensor.
struct TensorDiagram {
    Diagram main;
    Diagram adnl;
};

// `PD_TENSOR`(A, B, C, D): with P = (A + D)·0.5, Q = A − D, R = B + C, U = (B − C)·0.5,
//     Main(m) = P + Q·c2(m) + R·s2(m),  Adnl(m) = U + R·c2(m) − Q·s2(m).
// Called as (Zxy, −Zxx, Zyy, −Zyx) it gives Main = Z′xy and Adnl = −Z′xx of the rotated
// impedance; as (V0xx, V0xy, V0yx, V0yy) it gives Main = V0′xx and Adnl = V0′xy.
TensorDiagram PD_TENSOR(const DirectionTables& dirs, Complex a, Complex b, Complex c, Complex d);

// `PD_VECTOR`(P, Q): W(m) = P·cosφ(m) + Q·sinφ(m).
Diagram PD_VECTOR(const DirectionTables& dirs, Complex p, Complex q);

namespace detail {

inline constexpr float kDirectionStep = 0.2617993950843811F;  // 15° in radians

}  // namespace detail
}  // namespace sheet::diagram
