// The data of an inversion: impedances and tippers at stations (grid cells), per period, with
// their standard errors, in the time convention e^(−iωt) (a reader of e^(+iωt) files conjugates).
// And the misfit of the responses of a model's fields to them, with its derivatives with respect
// to the fields for the adjoint.
#pragma once
#include <array>
#include <complex>
#include <vector>

#include "engine/core/adjoint.hpp"
#include "engine/core/responses.hpp"

namespace sheet::invert {

using Complex = std::complex<double>;

// The responses at one station: Zxx, Zxy, Zyx, Zyy (ohm) and Tzx, Tzy, and the standard error of
// each (of its real part and of its imaginary part alike). An error of 0 leaves the component
// out; so do has_Z or has_T false.
struct StationData {
    core::Cell cell;
    bool has_Z = false, has_T = false;
    std::array<Complex, 4> Z{};
    std::array<double, 4> Z_error{};
    std::array<Complex, 2> T{};
    std::array<double, 2> T_error{};
};

struct PeriodData {
    float period = 0.0f;  // s
    std::vector<StationData> stations;
};

using Data = std::vector<PeriodData>;

// Raises every error to its floor: for Z, `Z_fraction`·sqrt(|Zxy·Zyx|) of the station and
// period; for T, `T_floor`.
void apply_error_floors(Data& data, double Z_fraction, double T_floor);

// The number of real data: two for each complex component with an error above 0.
std::size_t count_data(const Data& data);

// The responses of the fields of the X and the Y polarization at a station, as StationData with
// both Z and T and zero errors.
StationData predicted(const core::Fields& x, const core::Fields& y, core::Cell cell);

// The misfit of one period's fields: χ² = Σ |predicted − observed|²/error² over the components,
// and, when `weights` is given, ∂χ²/∂F of the fields of both polarizations added into it (the
// arrays made when empty).
double period_misfit(const core::Fields& x, const core::Fields& y, const PeriodData& data,
                     std::array<core::FieldWeights, 2>* weights = nullptr);

}  // namespace sheet::invert
