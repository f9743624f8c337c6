// Transfer functions and polarization diagrams at one output point, from the fields of the two
// plane-wave polarizations: impedance Z, tipper (Vzx, Vzy), and relative to a base point the
// horizontal magnetic tensor V0 and the base-referred tipper (V0zx, V0zy).
#pragma once
#include "diagram/complex_float.hpp"
#include "diagram/polarization_diagram.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace sheet::diagram {

// The total fields of one polarization at a point, as gathered from its work file.
struct PolarizationFields {
    float s = 0.0F;  // sheet conductance S(x,y)
    Complex ex;      // electric field at the sheet level
    Complex ey;
    Complex hx;  // magnetic field as stored: just above the sheet (at ZRECV when it is set)
    Complex hy;
    Complex hz;
};

// Polarizations k = 1, 2, in the order in which their work files were given.
using PointFields = std::array<PolarizationFields, 2>;

// True when the 20-character point name has s or S in its 20th position.
bool takes_base_side_correction(std::string_view name);

// The base-side correction, for both polarizations: Hx + S·Ey, Hy − S·Ex carry the stored
// magnetic field across the sheet current S·E to just below the sheet; S, E and Hz are unchanged.
PointFields base_side_corrected(PointFields fields);

// The fields of a point as the transfer functions use them: corrected when its name asks for it.
PointFields fields_for_transfer(const PointFields& stored, std::string_view name);

// Which transfer functions are computed (the task switches of the option word).
struct TransferSwitches {
    bool I_Zij = false;
    bool apparent_resistivity = false;  // with I_Zij: impedance diagram moduli as Ohm·m
    bool I_V3i = false;
    bool I0Vij = false;
    bool I0V3i = false;
};

// A 2×2 transfer tensor; singular: a zero denominator in its `TF_PAIR` rows (all elements 0,
// and the diagrams of a singular tensor or vector hold +0 moduli and phases).
struct Tensor2 {
    Complex xx;
    Complex xy;
    Complex yx;
    Complex yy;
    bool singular = false;
};

// A vertical-field transfer vector (Vzx, Vzy); singular as for Tensor2.
struct Vector2 {
    Complex x;
    Complex y;
    bool singular = false;
};

struct TensorResult {
    Tensor2 value;
    TensorDiagram diagram;
};

struct VectorResult {
    Vector2 value;
    Diagram diagram;
};

// The results of one point; a member is present when its switch is set.
struct PointResult {
    std::optional<TensorResult> impedance;    // Z; diagram of (Zxy, −Zxx, Zyy, −Zyx)
    std::optional<VectorResult> tipper;       // (Vzx, Vzy)
    std::optional<TensorResult> base_tensor;  // V0; diagram of (V0xx, V0xy, V0yx, V0yy)
    std::optional<VectorResult> base_tipper;  // (V0zx, V0zy)
};

// `point` and `base` are the fields after fields_for_transfer; only Hx and Hy of `base` are used,
// and only when I0Vij or I0V3i is set. omega_mu0 is used only for apparent resistivity.
PointResult transfer_functions(const PointFields& point, const PointFields& base, const TransferSwitches& switches,
                               const DirectionTables& dirs, float omega_mu0);

}  // namespace sheet::diagram
