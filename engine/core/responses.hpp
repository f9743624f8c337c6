// Magnetotelluric responses from the fields of the two plane-wave polarizations of one model at
// one period (X: PlaneWave{0}, Y: PlaneWave{90}), solved on one operator.
//
// Conventions as in model.hpp and solve.hpp: time factor e^(−iωt), E = Z·H with Z in ohm,
// Hz = Tzx·Hx + Tzy·Hy, the magnetic field at the receiver level.
#pragma once
#include <array>
#include <complex>
#include <span>
#include <vector>

#include "engine/core/solve.hpp"

namespace sheet::core {

// A cell of the grid: i = 1 … NX along x (north), j = 1 … NY along y (east).
struct Cell {
    int i = 1, j = 1;
};

// A place on the sheet in metres from the centre of the grid: x north, y east. Its response is
// that of the cell that holds it.
struct Place {
    double x = 0.0, y = 0.0;
};

struct Response {
    Cell cell;
    // Zxx, Zxy, Zyx, Zyy; NaN and Z_singular when the horizontal magnetic fields of the two
    // polarizations are parallel there (to within single-precision rounding).
    std::array<std::complex<float>, 4> Z{};
    bool Z_singular = false;
    // Tzx, Tzy; NaN and T_singular as for Z.
    std::array<std::complex<float>, 2> T{};
    bool T_singular = false;
    // For Zxx, Zxy, Zyx, Zyy: the apparent resistivity |Z|²/(ωμ0) in ohm·m, and the phase in
    // degrees, in (−180, 180], of Z as MT software quotes it (of conj Z, the e^(+iωt) convention):
    // over a uniform half-space Zxy has +45° and Zyx −135°. NaN where Z is singular.
    std::array<double, 4> rho_a{};
    std::array<double, 4> phase{};
    // The induction arrows in the Parkinson convention (pointing towards conductors), (x, y):
    // real = −(Re Tzx, Re Tzy), imaginary = (Im Tzx, Im Tzy). NaN where T is singular.
    std::array<double, 2> real_arrow{};
    std::array<double, 2> imaginary_arrow{};
};

// The responses at cells and at places. `x` and `y` are the fields of the two polarizations on
// one grid at one period (core::Error otherwise); a cell off the grid or a place beyond it throws
// core::Error.
std::vector<Response> responses(const Fields& x, const Fields& y, std::span<const Cell> cells);
std::vector<Response> responses(const Fields& x, const Fields& y, std::span<const Place> places);

// The cell that holds a place.
Cell cell_of(const Grid& grid, Place place);

// The fields of one polarization at one place: E at the sheet, H at the receiver level.
struct FieldValues {
    std::complex<float> Ex, Ey, Hx, Hy, Hz;
};

// The response from the fields of the X and the Y polarization at one place, at the period T
// (s); its cell is left as made.
Response response_of(const FieldValues& x, const FieldValues& y, float T);

}  // namespace sheet::core
