/*
 * Checks every input of the core's model and sources, and throws core::Error with the modelling
 * program's text at the first rule broken. check_model runs the checks of grid size, cell sizes,
 * layered earth, normal conductance, array sizes and cell conductances in that order. check_source
 * dispatches on the source variant: a plane wave has nothing to check, and dipoles have their
 * count, cells and moments checked. Comparisons are written so that a NaN fails them.
 */
#include "engine/core/model.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "common/limits.hpp"
#include "common/number_text.hpp"
#include "engine/core/error.hpp"

namespace sheet::core {

namespace {

// From radio-frequency soundings to the longest geomagnetic variations; a period beyond drives the
// layered-earth quantities out of single precision.
constexpr float kMinPeriod = 1e-6f;  // s
constexpr float kMaxPeriod = 1e8f;   // s

// The checks are written so that a NaN fails them.
bool positive(float v) { return v > 0.0f; }
// True for any value except zero and NaN; −0 counts as zero.
bool non_zero(float v) { return v < 0.0f || v > 0.0f; }

// Sum of the squared real and imaginary parts; for example px = 3 and py = 4i give 25.
float squares(std::initializer_list<std::complex<float>> parts) {
    float sum = 0.0f;
    for (std::complex<float> p : parts) {
        sum += p.real() * p.real();
        sum += p.imag() * p.imag();
    }
    return sum;
}

void check_dipole_sources(const std::vector<ElectricDipole>& dipoles, const Model& model) {
    // Every dipole's cell is checked before any moment, so a bad cell is reported before a bad
    // moment of an earlier dipole.
    check_dipole_count(static_cast<int>(dipoles.size()));
    for (const ElectricDipole& d : dipoles) check_dipole_cell(d.i, d.j, model.grid);
    for (const ElectricDipole& d : dipoles) check_electric_moment(d.Px, d.Py);
}

void check_dipole_sources(const std::vector<MagneticDipole>& dipoles, const Model& model) {
    check_dipole_count(static_cast<int>(dipoles.size()));
    for (const MagneticDipole& d : dipoles) check_dipole_cell(d.i, d.j, model.grid);
    // The receiver level is checked before the dipoles, because each dipole depth is compared with
    // it.
    check_receiver_level(model.receiver_level);
    for (const MagneticDipole& d : dipoles) check_magnetic_dipole(d.z, model.receiver_level, d.mx, d.my, d.mz);
}

void check_dipole_sources(const PlaneWave&, const Model&) {}

}  // namespace

void check_grid_size(int NX, int NY) {
    // NXY is formed in 64 bits so that a product beyond int's range still compares correctly with
    // NXY_MAX. A side of 0 or less fails the first test; a side of exactly 1 fails the second.
    const std::int64_t NXY = std::int64_t{NX} * NY;
    if (NX < 1 || NY < 1) throw Error("<<<  NX and NY must be at least 1  >>>");
    // The doubled-grid transforms need two cells in each direction; one cell wide, their work
    // arrays do not fit (the set-up's check would report it as an allocation failure).
    if (NX < 2 || NY < 2) {
        throw Error("<<<  The grid is too narrow: NX and NY must be at least 2 (NX=" + std::to_string(NX) +
                    ", NY=" + std::to_string(NY) + ")  >>>");
    }
    if (NXY > NXY_MAX) throw Error("<<<  NX*NY can not be greater than NXY_MAX  >>>");
    if (NX > kMaxGridSide || NY > kMaxGridSide) {
        throw Error("<<<  The grid is too long: NX and NY can not be greater than " + std::to_string(kMaxGridSide) +
                    " (NX=" + std::to_string(NX) + ", NY=" + std::to_string(NY) + ")  >>>");
    }
}

void check_cell_sizes(float DX, float DY) {
    // Cells of no extent give no operator (every kernel divides by DX*DY).
    if (!positive(DX) || !positive(DY)) throw Error("<<<  Error: cell sizes DX, DY must be positive  >>>");
}

void check_layered_earth(const LayeredEarth& earth) {
    const int NLAYER = earth.NLAYER();
    // For NLAYER = 3 there must be two thicknesses (DZ(2), DZ(3)) and three conductivities
    // (SIGMA(2) to SIGMA(4)).
    if (NLAYER < 1 || NLAYER > kMaxLayers || earth.thickness.size() + 1 != earth.conductivity.size())
        throw Error("<<<  Error Number of Embedding Structure Layers  >>>");
    // Layer k (from 2) is thickness[k - 2] thick and conducts conductivity[k - 2].
    const std::string layers = " for NLAYER = " + std::to_string(NLAYER);
    for (int k = 2; k <= NLAYER; ++k)
        if (!(earth.thickness[k - 2] > 0.0))
            throw Error("<<<  Error: DZ(" + std::to_string(k) + ") = " + fmt::short_real(earth.thickness[k - 2]) +
                        layers + "; each conducting layer needs a thickness above 0  >>>");
    for (int k = 2; k <= NLAYER + 1; ++k)
        if (!(earth.conductivity[k - 2] >= kMinConductivity))
            throw Error("<<<  Error: SIGMA(" + std::to_string(k) + ") = " + fmt::short_real(earth.conductivity[k - 2]) +
                        layers + "; each conducting layer and the half-space need " +
                        fmt::short_real(kMinConductivity) + " .. " + fmt::short_real(kMaxConductivity) + " S/m  >>>");
}

void check_normal_conductance(float Snorm) {
    if (!positive(Snorm)) throw Error("<<<  Wrong  Snrm    value  >>>");
    // positive has already rejected NaN, so only values above the bound reach this message.
    if (!(Snorm <= kMaxSheetConductance))
        throw Error("<<<  Error: the normal sheet conductance SMLT*SNRM = " + fmt::short_real(Snorm) +
                    " S lies above " + fmt::short_real(kMaxSheetConductance) + " S  >>>");
}

void check_sheet_conductance(std::span<const float> S, int NX, int NY) {
    // Cells are read in grid order (i−1)·NY + (j−1) and reported with 1-based indices; check_model
    // checks S's size before this is called.
    for (int i = 1; i <= NX; ++i)
        for (int j = 1; j <= NY; ++j)
            if (!positive(S[static_cast<std::size_t>(i - 1) * NY + (j - 1)]))
                throw Error("<<<  Error: the sheet conductance of cell (" + std::to_string(i) + "," +
                            std::to_string(j) + ") is not positive; S0 cannot be formed  >>>");
}

void check_period(float T) {
    // Every frequency-domain quantity of the run divides by the period.
    if (!positive(T) || !std::isfinite(T)) throw Error("<<<  Error: the period must be positive  >>>");
    // isfinite has already rejected infinity, so the range test sees only finite positive periods.
    if (T < kMinPeriod || T > kMaxPeriod)
        throw Error("<<<  Error: the period " + fmt::short_real(T) + " s lies outside " + fmt::short_real(kMinPeriod) +
                    " .. " + fmt::short_real(kMaxPeriod) + " s  >>>");
}

void check_dipole_count(int count) {
    if (count < 1) throw Error("<<<  Wrong  NS_Dpl  value  >>>");
    if (count > kMaxDipoles) throw Error("<<<  NS_Dpl  is too large  >>>");
}

void check_dipole_cell(int i, int j, const Grid& grid) {
    if (i < 1 || i > grid.NX) throw Error("<<<  Wrong  IS_Dpl  value  >>>");
    if (j < 1 || j > grid.NY) throw Error("<<<  Wrong  JS_Dpl  value  >>>");
}

void check_electric_moment(std::complex<float> px, std::complex<float> py) {
    if (!non_zero(squares({px, py}))) throw Error("<<<  Wrong  Px,Py   value  >>>");
}

void check_receiver_level(float ZRECV) {
    // The receiver level must be zero or below; a NaN fails.
    if (!(ZRECV <= 0.0f)) throw Error("<<<  Wrong  ZRecv   value  >>>");
}

void check_magnetic_dipole(float z, float ZRECV, std::complex<float> mx, std::complex<float> my,
                           std::complex<float> mz) {
    // A dipole must lie strictly below zero and off the receiver level; for example z = −10 with
    // ZRECV = −10 fails the second test.
    if (!(z < 0.0f)) throw Error("<<<  Wrong  ZS_Dpl  value  >>>");
    if (z == ZRECV) throw Error("<<<  Wrong  ZS_Dpl=ZRecv  value  >>>");
    if (!non_zero(squares({mx, my, mz}))) throw Error("<<<  Wrong  Mx,My,Mz value >>>");
}

void check_model(const Model& model) {
    const Grid& g = model.grid;
    check_grid_size(g.NX, g.NY);
    check_cell_sizes(g.DX, g.DY);
    check_layered_earth(model.earth);
    check_normal_conductance(model.Snorm);
    // Both arrays are sized before check_sheet_conductance reads S by index; the signs of Sn's
    // values are not tested here.
    if (model.S.size() != g.cells() || model.Sn.size() != g.cells())
        throw Error("<<<  Error: S and Sn need NX*NY = " + std::to_string(g.cells()) + " values each  >>>");
    check_sheet_conductance(model.S, g.NX, g.NY);
}

void check_source(const Source& source, const Model& model) {
    // std::visit calls the check_dipole_sources overload for the type the variant holds.
    std::visit([&](const auto& s) { check_dipole_sources(s, model); }, source);
}

}  // namespace sheet::core
