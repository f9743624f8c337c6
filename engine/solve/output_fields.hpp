// Cell-by-cell synthesis of the output step: the electric field at the sheet from the newest
// iterate, the sheet current whose field the magnetic operator gives, and the total magnetic
// field. Complex planes are real and imaginary parts; real factors multiply both alike. All
// planes of one call share one order (x or y fastest). `Sr` is the solver's reference
// conductance: the normal conductance of the sheet, that of its operator.
#pragma once
#include <span>

#include "engine/fft/grid_shape.hpp"

namespace sheet::engine {

// E at the sheet, in place of the normal field E0: E = U/q + E0/(S/Sn) with q = 1 + S/Sr.
void electric_field(fft::PlaneView E0, fft::ConstPlaneView U, std::span<const float> S, std::span<const float> Sn,
                    float Sr);

// The factor of the normal field in the sheet current: a = (1 − Sn/S)·Sr.
void current_factor(std::span<const float> S, std::span<const float> Sn, float Sr, std::span<float> a);

// The sheet current J = a·E0 + Sr·R·U, in place of E0 (R: the contrast plane).
void sheet_current(fft::PlaneView E0, fft::ConstPlaneView U, std::span<const float> a, std::span<const float> R,
                   float Sr);

// H = H0 + sign·T, in place of H0 (T: the operator's result for the sheet current).
void add_anomalous_field(fft::PlaneView H0, fft::ConstPlaneView T, float sign);

}  // namespace sheet::engine
