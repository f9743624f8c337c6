// The model of the engine core as a value: the grid, the sheet, the layered earth under it and the
// sources, built from plain arrays and checked by the rules the model deck obeys.
//
// Units: metres, siemens (S, Sn), siemens per metre (conductivities). Axis order: x is the grid's
// first index (north, i = 1..NX), y the second (east, j = 1..NY); a grid array holds NX·NY values
// with y fastest, cell (i, j) at index (i − 1)·NY + (j − 1). z points down; the sheet lies at z = 0.
// Complex amplitudes carry the time factor e^(−iωt).
#pragma once
#include <complex>
#include <span>
#include <variant>
#include <vector>

namespace sheet::core {

// The values a careful user can mean; anything beyond would overflow the single-precision fields
// or drive the iteration to infinity.
inline constexpr double kMinConductivity = 1e-8;     // S/m: more resistive than any rock of a conducting layer
inline constexpr double kMaxConductivity = 1e8;      // S/m: above copper
inline constexpr double kMaxSheetConductance = 1e8;  // S: a metre of copper

struct Grid {
    int NX = 0, NY = 0;
    float DX = 0.0f, DY = 0.0f;  // cell sizes, m
    std::size_t cells() const { return static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY); }
};

// The section under the sheet: the gap (an insulating layer of thickness `gap` right below the
// sheet), then the conducting layers of `thickness`, then the half-space. `conductivity` holds one
// value for each conducting layer and one more for the half-space, so NLAYER (the gap counted) is
// conductivity.size().
struct LayeredEarth {
    double gap = 0.0;
    std::vector<double> thickness;
    std::vector<double> conductivity;
    int NLAYER() const { return static_cast<int>(conductivity.size()); }
};

// An electric dipole in the sheet at cell (i, j): the impressed sheet current density Px, Py
// spread over the cell, A/m, as the model deck gives it; its moment is P·DX·DY, A·m.
struct ElectricDipole {
    int i = 1, j = 1;
    std::complex<float> Px, Py;
};

// A magnetic dipole above the cell (i, j) at height z < 0: its moment, A·m².
struct MagneticDipole {
    int i = 1, j = 1;
    float z = 0.0f;
    std::complex<float> mx, my, mz;
};

// A uniform plane wave whose electric field points at `angle` degrees from x towards y (0: the X
// polarization, 90: the Y polarization).
struct PlaneWave {
    float angle = 0.0f;
};

// A list of dipoles: a later dipole in the cell of an earlier one replaces it, as in the deck.
using Source = std::variant<PlaneWave, std::vector<ElectricDipole>, std::vector<MagneticDipole>>;

struct Model {
    Grid grid;
    std::vector<float> S;   // the sheet conductance, S, grid order
    std::vector<float> Sn;  // the normal conductance, S, grid order
    float Snorm = 0.0f;     // the reference conductance of the operator, S
    LayeredEarth earth;
    float receiver_level = 0.0f;  // ZRECV, m (at most 0: at or above the sheet)
};

// The rules, each throwing core::Error with the modelling program's message. A value that is not
// a number fails them.

// NX and NY at least 2 and at most kMaxGridSide, NX·NY at most NXY_MAX; any shape within them.
void check_grid_size(int NX, int NY);
// DX and DY above 0.
void check_cell_sizes(float DX, float DY);
// NLAYER in 1..22, each conducting layer thicker than 0, each conductivity in 1e-8 .. 1e8 S/m.
void check_layered_earth(const LayeredEarth& earth);
// The reference conductance above 0 and at most 1e8 S.
void check_normal_conductance(float Snorm);
// Every cell's conductance above 0 (S0 is formed from their minimum), grid order.
void check_sheet_conductance(std::span<const float> S, int NX, int NY);
// The period in 1e-6 .. 1e8 s.
void check_period(float T);
// 1..64 dipoles.
void check_dipole_count(int count);
// A dipole's cell on the grid.
void check_dipole_cell(int i, int j, const Grid& grid);
// An electric moment not zero.
void check_electric_moment(std::complex<float> px, std::complex<float> py);
// The receiver level at or above the sheet.
void check_receiver_level(float ZRECV);
// A magnetic dipole above the sheet, not at the receiver level, with a moment not zero.
void check_magnetic_dipole(float z, float ZRECV, std::complex<float> mx, std::complex<float> my,
                           std::complex<float> mz);

// The whole model: the grid, the cell sizes, the layers, the reference and the sheet, and S, Sn
// of NX·NY values each.
void check_model(const Model& model);
// A source for the model's grid and receiver level.
void check_source(const Source& source, const Model& model);

}  // namespace sheet::core
