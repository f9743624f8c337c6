/*
 * Derives MT responses at chosen cells from the fields of the two polarizations. After the two
 * field sets are checked for a shared grid and period, each cell is checked and turned into a grid
 * index. Its values give the impedance and the tipper through TF_PAIR, then the resistivities,
 * phases and arrows. Places are first mapped to cells.
 */
#include "engine/core/responses.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/error.hpp"
#include "engine/core/mt_quantities.hpp"
#include "engine/core/transfer_pair.hpp"

namespace sheet::core {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::complex<float> kNaNc{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};

void check_pair(const Fields& x, const Fields& y) {
    const bool same = x.grid.NX == y.grid.NX && x.grid.NY == y.grid.NY && x.grid.DX == y.grid.DX &&
                      x.grid.DY == y.grid.DY && x.period == y.period && x.Hx.size() == x.grid.cells() &&
                      y.Hx.size() == y.grid.cells();
    if (!same) throw Error("<<<  Error: the fields of the two polarizations are not of one grid and one period  >>>");
}

void check_cell(const Grid& grid, Cell c) {
    if (c.i < 1 || c.i > grid.NX || c.j < 1 || c.j > grid.NY)
        throw Error("<<<  Error: the cell (" + std::to_string(c.i) + ", " + std::to_string(c.j) +
                    ") is not on the grid  >>>");
}

FieldValues values_at(const Fields& f, std::size_t k) { return {f.Ex[k], f.Ey[k], f.Hx[k], f.Hy[k], f.Hz[k]}; }

// The pointer to member picks which field, Ex, Ey or Hz, is related to Hx and Hy of both
// polarizations.
TransferPair pair_on(std::complex<float> FieldValues::*component, const FieldValues& x, const FieldValues& y) {
    return TF_PAIR(x.*component, x.Hx, x.Hy, y.*component, y.Hx, y.Hy);
}

void set_impedance(Response& r, const TransferPair& ex, const TransferPair& ey, float T) {
    // A singular pair makes every impedance, resistivity and phase NaN, with no partial values
    // left.
    if (ex.singular || ey.singular) {
        r.Z_singular = true;
        r.Z.fill(kNaNc);
        r.rho_a.fill(kNaN);
        r.phase.fill(kNaN);
        return;
    }
    // ex gives the row of Ex = Zxx·Hx + Zxy·Hy and ey that of Ey, so the order is Zxx, Zxy, Zyx,
    // Zyy.
    r.Z = {ex.tx, ex.ty, ey.tx, ey.ty};
    for (std::size_t k = 0; k < r.Z.size(); ++k) {
        r.rho_a[k] = apparent_resistivity(std::complex<double>(r.Z[k]), T);
        r.phase[k] = impedance_phase(std::complex<double>(r.Z[k]));
    }
}

void set_tipper(Response& r, const TransferPair& hz) {
    if (hz.singular) {
        r.T_singular = true;
        r.T.fill(kNaNc);
        r.real_arrow.fill(kNaN);
        r.imaginary_arrow.fill(kNaN);
        return;
    }
    r.T = {hz.tx, hz.ty};
    const InductionArrows arrows = parkinson_arrows(std::complex<double>(hz.tx), std::complex<double>(hz.ty));
    r.real_arrow = {arrows.real[0], arrows.real[1]};
    r.imaginary_arrow = {arrows.imaginary[0], arrows.imaginary[1]};
}

}  // namespace

Response response_of(const FieldValues& x, const FieldValues& y, float T) {
    Response r;
    set_impedance(r, pair_on(&FieldValues::Ex, x, y), pair_on(&FieldValues::Ey, x, y), T);
    set_tipper(r, pair_on(&FieldValues::Hz, x, y));
    return r;
}

Cell cell_of(const Grid& grid, Place place) {
    // The grid spans [−NX·DX/2, NX·DX/2) around the centre: with NX 10 and DX 100, x = −50 gives
    // floor(4.5) + 1 = 5, x = 0 gives 6, and x = 500 gives 11, beyond the grid.
    const double i = std::floor(place.x / grid.DX + 0.5 * grid.NX) + 1.0;
    const double j = std::floor(place.y / grid.DY + 0.5 * grid.NY) + 1.0;
    // The test is negated so that a NaN coordinate fails it too.
    if (!(i >= 1.0 && i <= grid.NX && j >= 1.0 && j <= grid.NY))
        throw Error("<<<  Error: the place (" + std::to_string(place.x) + ", " + std::to_string(place.y) +
                    ") m lies beyond the grid  >>>");
    return {static_cast<int>(i), static_cast<int>(j)};
}

std::vector<Response> responses(const Fields& x, const Fields& y, std::span<const Cell> cells) {
    check_pair(x, y);
    std::vector<Response> out;
    for (const Cell c : cells) {
        check_cell(x.grid, c);
        // The index is (i−1)·NY + (j−1), with y fastest as grid arrays are laid out.
        const std::size_t k = static_cast<std::size_t>(c.i - 1) * static_cast<std::size_t>(x.grid.NY) +
                              static_cast<std::size_t>(c.j - 1);
        out.push_back(response_of(values_at(x, k), values_at(y, k), x.period));
        // response_of leaves the cell as made, so it is set here.
        out.back().cell = c;
    }
    return out;
}

std::vector<Response> responses(const Fields& x, const Fields& y, std::span<const Place> places) {
    std::vector<Cell> cells;
    // All places are mapped before any response is computed, so a place beyond the grid throws
    // before any work is done.
    for (const Place p : places) cells.push_back(cell_of(x.grid, p));
    return responses(x, y, cells);
}

}  // namespace sheet::core
