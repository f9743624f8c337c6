// The MT responses of every cell of the grid, from the work files of the X and Y polarizations
// of one model and period: the impedance tensor, apparent resistivities and phases, the tipper
// and the induction arrows.
#pragma once
#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "export/grid_fields.hpp"

namespace sheet::exporter {

// Planes of NX·NY values, y index fastest as in GridFields (cell (i, j) at index(i, j)).
// Transfer functions in this suite's convention: time factor e^(−iωt), E = Z·H with Z in ohm,
// Hz = Tzx·Hx + Tzy·Hy, with the magnetic field as the work files store it. Apparent
// resistivities in ohm·m and phases in degrees as MT software quotes them (see
// engine/core/mt_quantities.hpp: +45° for xy and −135° for yx over a uniform half-space); induction arrows
// in the Parkinson convention, pointing towards conductors. Where the magnetic fields of the two
// polarizations are parallel the cell's values are NaN and its flag is set.
struct CellResponses {
    int NX = 0;
    int NY = 0;
    double T = 0.0;  // period in seconds
    std::vector<std::complex<float>> Zxx, Zxy, Zyx, Zyy;
    std::vector<float> rho_xy, phase_xy, rho_yx, phase_yx;
    std::vector<std::complex<float>> Tzx, Tzy;
    std::vector<std::array<float, 3>> real_arrow, imaginary_arrow;
    std::vector<std::uint8_t> Z_singular, T_singular;

    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(NY) + static_cast<std::size_t>(j - 1);
    }
};

// The responses of every cell from the pair (see polarization_pair for its checks). Throws
// ExportError when the magnetic fields are parallel in every cell (two runs of one polarization,
// one of them relabelled): every map would be empty.
CellResponses cell_responses(const FieldPair& pair);

}  // namespace sheet::exporter
