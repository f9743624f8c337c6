/*
 * Turns the X and Y polarization fields of one grid into per-cell MT responses. sized gives every
 * plane NX·NY elements, then cell_responses walks the cells in storage order. For each cell it
 * hands the five field values of both polarizations, with the period, to core::response_of, and
 * set_response copies the result into the planes. Once every cell is filled, the Z_singular flags
 * are checked, and the export is refused only when no cell has an impedance.
 */
#include "export/cell_responses.hpp"

#include <algorithm>

#include <limits>

#include "engine/core/responses.hpp"

namespace sheet::exporter {

namespace {

// Filler for the arrows of a cell whose tipper is singular, so that they are never drawn from
// meaningless numbers.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Three components to match the shape of an arrow as stored, including its vertical component.
constexpr std::array<float, 3> kNaN3{kNaN, kNaN, kNaN};

// Packs one cell of one polarization in the order Ex, Ey, Hx, Hy, Hz.
core::FieldValues values_at(const GridFields& g, std::size_t k) { return {g.Ex[k], g.Ey[k], g.Hx[k], g.Hy[k], g.Hz[k]}; }

// Widens a horizontal arrow to three components with a zero vertical one, and narrows it from
// double to float.
std::array<float, 3> arrow(const std::array<double, 2>& a) {
    return {static_cast<float>(a[0]), static_cast<float>(a[1]), 0.0F};
}

// rho_a and phase are kept only at indices 1 and 2, the xy and yx elements; the diagonal elements
// are kept only as impedances. Z and T are copied as response_of gives them. Only the arrows are
// replaced by NaN here, when the tipper is singular.
void set_response(CellResponses& r, std::size_t k, const core::Response& c) {
    r.Z_singular[k] = c.Z_singular ? 1 : 0;
    r.Zxx[k] = c.Z[0];
    r.Zxy[k] = c.Z[1];
    r.Zyx[k] = c.Z[2];
    r.Zyy[k] = c.Z[3];
    r.rho_xy[k] = static_cast<float>(c.rho_a[1]);
    r.phase_xy[k] = static_cast<float>(c.phase[1]);
    r.rho_yx[k] = static_cast<float>(c.rho_a[2]);
    r.phase_yx[k] = static_cast<float>(c.phase[2]);
    r.T_singular[k] = c.T_singular ? 1 : 0;
    r.Tzx[k] = c.T[0];
    r.Tzy[k] = c.T[1];
    r.real_arrow[k] = c.T_singular ? kNaN3 : arrow(c.real_arrow);
    r.imaginary_arrow[k] = c.T_singular ? kNaN3 : arrow(c.imaginary_arrow);
}

// Takes NX, NY and T from one polarization alone. Both flag planes start at 0, so a cell is marked
// singular only by set_response.
CellResponses sized(const GridFields& g) {
    const std::size_t n = g.cells();
    CellResponses r;
    r.NX = g.NX;
    r.NY = g.NY;
    r.T = g.T;
    for (auto* plane : {&r.Zxx, &r.Zxy, &r.Zyx, &r.Zyy, &r.Tzx, &r.Tzy}) plane->resize(n);
    for (auto* plane : {&r.rho_xy, &r.phase_xy, &r.rho_yx, &r.phase_yx}) plane->resize(n);
    r.real_arrow.resize(n);
    r.imaginary_arrow.resize(n);
    r.Z_singular.assign(n, 0);
    r.T_singular.assign(n, 0);
    return r;
}

}  // namespace

CellResponses cell_responses(const FieldPair& pair) {
    const GridFields& x = pair.x;
    const GridFields& y = pair.y;
    // Sizing from x alone is enough because polarization_pair has already required both grids and
    // periods to be equal.
    CellResponses r = sized(x);
    for (std::size_t k = 0; k < x.cells(); ++k) {
        set_response(r, k, core::response_of(values_at(x, k), values_at(y, k), x.T));
    }
    // std::all_of is true on an empty range, so a grid of zero cells is refused here as well.
    if (std::all_of(r.Z_singular.begin(), r.Z_singular.end(), [](std::uint8_t flag) { return flag != 0; })) {
        throw ExportError(
            "the magnetic fields of the two files are parallel in every cell, so there is no response: "
            "they are not the X and Y runs of one model");
    }
    return r;
}

}  // namespace sheet::exporter
