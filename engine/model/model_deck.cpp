/*
 * Reads the model deck part by part and checks its values; each failure ends the run with a
 * FatalError carrying its own message. The group readers fill a ModelDeck, and check_region fixes
 * where the region sits in the grid. check_layers tests the section, and prepare_sheet_and_sources
 * normalizes the gap and the mode's multipliers, then checks the conductances and dipoles. Only
 * after that may read_region_values read and check the ILN*JLN values. The order matters: the
 * value check uses SMLT, SMIN and SMAX, and the dipole cells need the region's placement.
 */
#include "engine/model/model_deck.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <span>

#include "common/errors.hpp"
#include "common/free_input.hpp"
#include "common/group_input.hpp"
#include "common/limits.hpp"
#include "common/number_text.hpp"
#include "engine/core/model.hpp"

namespace sheet::engine {

namespace {

template <class T, std::size_t N>
std::span<T> all(std::array<T, N>& a) {
    // Views the whole fixed array, so a group member can take up to N values.
    return std::span<T>(a);
}

[[noreturn]] void stop(const std::string& message) { throw FatalError(message); }

// The values a careful user can mean, wide enough for laboratory tank models and continental
// grids alike. Anything beyond is a slip of the keyboard that would overflow the single-precision
// fields or drive the iteration to infinity.
constexpr double kMinCellSize = 1e-3;        // m
constexpr double kMaxCellSize = 1e6;         // m: 256 cells of 1000 km span the earth
constexpr double kMaxLength = 1e7;           // m: no layer, gap or level is deeper than the earth's radius
constexpr double kMaxPointOffset = 65536;  // cells: eight times the longest grid side
using core::kMaxConductivity;
using core::kMaxSheetConductance;
constexpr double kMaxFactor = 1e15;  // multipliers and moments: their products stay finite

// The checks are written so that a NaN (a required value not given) fails them.
bool positive(float v) { return v > 0.0f; }
// Written as two comparisons because v != 0 is true for a NaN; this form makes a NaN fail.
bool non_zero(float v) { return v < 0.0f || v > 0.0f; }

std::complex<float> complex_of(float re, float im) { return {re, im}; }

void check_dipole_cells(ModelDeck& d, RegionPlacement at, int NX, int NY) {
    for (int k = 0; k < d.NS_DPL; ++k) {
        // Deck dipole cells count from the region's first cell: with I0 = 3, deck IS = 2 becomes
        // grid cell 4. The conversion is in place, so it must run only once per deck copy.
        d.IS_DPL[k] = at.I0 + d.IS_DPL[k] - 1;
        d.JS_DPL[k] = at.J0 + d.JS_DPL[k] - 1;
        core::check_dipole_cell(d.IS_DPL[k], d.JS_DPL[k], {NX, NY, d.DX, d.DY});
    }
}

void check_electric_dipoles(const ModelDeck& d) {
    // A zero multiplier is rejected even though the mode's dipoles are present, since it would
    // cancel every moment.
    if (!non_zero(d.AJSMLT)) stop("<<<  Wrong  aJsMlt  value  >>>");
    for (int k = 0; k < d.NS_DPL; ++k)
        core::check_electric_moment(complex_of(d.RE_PX[k], d.AI_PX[k]), complex_of(d.RE_PY[k], d.AI_PY[k]));
}

void check_magnetic_dipoles(const ModelDeck& d) {
    if (!non_zero(d.AMDMLT)) stop("<<<  Wrong  aMdMlt  value  >>>");
    // The receiver level is checked once here, then passed to each dipole's check along with its
    // source depth.
    core::check_receiver_level(d.ZRECV);
    for (int k = 0; k < d.NS_DPL; ++k)
        core::check_magnetic_dipole(d.ZS_DPL[k], d.ZRECV, complex_of(d.RE_MX[k], d.AI_MX[k]),
                                    complex_of(d.RE_MY[k], d.AI_MY[k]), complex_of(d.RE_MZ[k], d.AI_MZ[k]));
}

}  // namespace

void read_title(TextInput& deck, ModelDeck& d) {
    std::string line = deck.require_line();
    // resize both pads and cuts, so the title is always exactly kTitleWidth characters.
    line.resize(kTitleWidth, ' ');
    d.title = line;
}

void read_gen_description(TextInput& deck, ModelDeck& d) {
    // ILN, JLN and NPOINT get no range here; check_region tests them once the whole group is read.
    GroupInput("GEN_DESCRIPTION")
        .member("ILN", d.ILN)
        .member("JLN", d.JLN)
        .member("DX", d.DX)
        .within(kMinCellSize, kMaxCellSize)
        .member("DY", d.DY)
        .within(kMinCellSize, kMaxCellSize)
        .member("NPOINT", d.NPOINT)
        .member("POINT", all(d.POINT), kPointNameWidth)
        .member("XPNT", all(d.XPNT))
        .within(-kMaxPointOffset, kMaxPointOffset)
        .member("YPNT", all(d.YPNT))
        .within(-kMaxPointOffset, kMaxPointOffset)
        .read(deck);
}

void read_embed_structure(TextInput& deck, ModelDeck& d) {
    GroupInput("EMBED_STRUCTURE")
        .member("NLAYER", d.NLAYER)
        .member("DZ", all(d.DZ))
        .within(0.0, kMaxLength)
        .member("SIGMA", all(d.SIGMA))
        .within(0.0, kMaxConductivity)
        .read(deck);
}

void read_inhom_cond_layer(TextInput& deck, ModelDeck& d) {
    // SNRM, SMIN and SMAX get no range and stay NaN when absent; prepare_sheet_and_sources rejects
    // them then.
    GroupInput("INHOM_COND_LAYER")
        .member("IND_IN", d.IND_IN)
        .member("DZ0", d.DZ0)
        .within(-kMaxLength, kMaxLength)
        .member("SMLT", d.SMLT)
        .within(-kMaxFactor, kMaxFactor)
        .member("SNRM", d.SNRM)
        .member("SMIN", d.SMIN)
        .member("SMAX", d.SMAX)
        .member("NS_DPL", d.NS_DPL)
        .member("AJSMLT", d.AJSMLT)
        .within(-kMaxFactor, kMaxFactor)
        .member("AMDMLT", d.AMDMLT)
        .within(-kMaxFactor, kMaxFactor)
        .member("ZRECV", d.ZRECV)
        .within(-kMaxLength, kMaxLength)
        .member("IS_DPL", all(d.IS_DPL))
        .member("JS_DPL", all(d.JS_DPL))
        .member("ZS_DPL", all(d.ZS_DPL))
        .within(-kMaxLength, kMaxLength)
        .member("RE_PX", all(d.RE_PX))
        .within(-kMaxFactor, kMaxFactor)
        .member("AI_PX", all(d.AI_PX))
        .within(-kMaxFactor, kMaxFactor)
        .member("RE_PY", all(d.RE_PY))
        .within(-kMaxFactor, kMaxFactor)
        .member("AI_PY", all(d.AI_PY))
        .within(-kMaxFactor, kMaxFactor)
        .member("RE_MX", all(d.RE_MX))
        .within(-kMaxFactor, kMaxFactor)
        .member("AI_MX", all(d.AI_MX))
        .within(-kMaxFactor, kMaxFactor)
        .member("RE_MY", all(d.RE_MY))
        .within(-kMaxFactor, kMaxFactor)
        .member("AI_MY", all(d.AI_MY))
        .within(-kMaxFactor, kMaxFactor)
        .member("RE_MZ", all(d.RE_MZ))
        .within(-kMaxFactor, kMaxFactor)
        .member("AI_MZ", all(d.AI_MZ))
        .within(-kMaxFactor, kMaxFactor)
        .read(deck);
}

RegionPlacement check_region(const ModelDeck& d, int NX, int NY) {
    if (d.ILN < 1 || d.ILN > NX) stop("<<<  Error: Array S  X-size  >>>");
    if (d.JLN < 1 || d.JLN > NY) stop("<<<  Error: Array S  Y-size  >>>");
    // The point tables hold 64 entries.
    if (d.NPOINT < 0 || d.NPOINT > kMaxPoints) stop("<<<  Error: NPOINT must lie in 0..64  >>>");
    core::check_cell_sizes(d.DX, d.DY);
    // Integer halving centres the region with the odd cell after it: NX = 10, ILN = 3 gives I0 =
    // 4, so the region fills cells 4..6 with 3 cells before and 4 after.
    return {(NX - d.ILN) / 2 + 1, (NY - d.JLN) / 2 + 1};
}

// The value is clipped to SMIN..SMAX first, then scaled: with SMIN = 0, SMAX = 10 and SMLT = 2,
// the value 15 gives 20.
float sheet_conductance(const ModelDeck& d, float v) { return d.SMLT * std::min(d.SMAX, std::max(d.SMIN, v)); }

core::LayeredEarth layered_earth_of(const ModelDeck& d) {
    // Layer 1 is the gap DZ0; layers 2..NLAYER and the half-space NLAYER+1 conduct. A value the
    // deck leaves out is 0, so NLAYER larger than the values given fails the check too.
    const int NLAYER = d.NLAYER >= 1 && d.NLAYER <= kMaxLayers ? d.NLAYER : 0;
    core::LayeredEarth earth;
    earth.gap = d.DZ0;
    if (NLAYER == 0) return earth;
    // Index 0 is the gap, so thickness takes DZ[1..NLAYER-1] and conductivity SIGMA[1..NLAYER],
    // the last entry being the half-space. NLAYER = 3 gives 2 thicknesses and 3 conductivities.
    earth.thickness.assign(d.DZ.begin() + 1, d.DZ.begin() + NLAYER);
    earth.conductivity.assign(d.SIGMA.begin() + 1, d.SIGMA.begin() + NLAYER + 1);
    return earth;
}

void check_layers(const ModelDeck& d) { core::check_layered_earth(layered_earth_of(d)); }

void check_region_value(const ModelDeck& d, float v, const std::string& where) {
    const float S = sheet_conductance(d, v);
    // Negated so that a NaN product also fails.
    if (!(S <= kMaxSheetConductance))
        stop("<<<  Error: the conductance value " + fmt::short_real(v) + " gives SMLT*value = " + fmt::short_real(S) +
             " S, above " + fmt::short_real(kMaxSheetConductance) + " S (" + where + ")  >>>");
}

std::vector<float> read_region_values(TextInput& deck, const ModelDeck& d) {
    // Multiplied in size_t so the product of the two counts cannot overflow int.
    const std::size_t count = static_cast<std::size_t>(d.ILN) * static_cast<std::size_t>(d.JLN);
    std::vector<std::optional<FreeField>> fields;
    const std::string missing =
        "<<<  Error: the model deck holds fewer than ILN*JLN = " + std::to_string(count) + " conductance values  >>>";
    try {
        fields = read_free_fields(deck, count);
    } catch (const FatalError&) {
        throw FatalError(missing);
    }
    std::vector<float> values(count, 0.0f);
    for (std::size_t k = 0; k < count; ++k) {
        // A value the reader returns as absent is reported the same way as a deck that ends too
        // early.
        if (!fields[k]) throw FatalError(missing);
        detail::convert_free(*fields[k], values[k], deck);
        // Each value is checked as soon as it is converted, so the message names the line it
        // stands on.
        check_region_value(d, values[k], deck.where(fields[k]->line));
    }
    return values;
}

void prepare_sheet_and_sources(ModelDeck& d, SourceMode SYB, RegionPlacement at, int NX, int NY) {
    // A negative gap becomes 0. DZ(1) and SIGMA(1) are forced to the gap and to no conduction,
    // whatever the deck gave for them.
    d.DZ0 = std::max(d.DZ0, 0.0);
    d.DZ[0] = d.DZ0;
    d.SIGMA[0] = 0.0;

    const bool dipoles = is_dipole_mode(SYB);
    // Modes without dipoles drop them entirely, so later code sees NS_DPL = 0 and both multipliers
    // at 0.
    if (!dipoles) {
        d.NS_DPL = 0;
        d.AJSMLT = 0.0f;
        d.AMDMLT = 0.0f;
    }
    if (SYB == SourceMode::EDIP) d.AMDMLT = 0.0f;
    if (SYB == SourceMode::MDIP) d.AJSMLT = 0.0f;

    if (!positive(d.SMLT)) stop("<<<  Wrong  Smlt    value  >>>");
    // A non-positive or missing SNRM goes to the core check. The product check below then covers a
    // positive SNRM whose product with SMLT is out of range.
    if (!positive(d.SNRM)) core::check_normal_conductance(d.SNRM);
    if (!(d.SMIN >= 0.0f)) stop("<<<  Wrong  Smin    value  >>>");
    // This also fails when either bound is NaN.
    if (!(d.SMAX > d.SMIN)) stop("<<<  Wrong  Smax    value  >>>");
    core::check_normal_conductance(d.SMLT * d.SNRM);

    if (!dipoles) return;
    // The count is checked first, so the loops over NS_DPL stay within the dipole arrays.
    core::check_dipole_count(d.NS_DPL);
    check_dipole_cells(d, at, NX, NY);
    if (SYB == SourceMode::EDIP) check_electric_dipoles(d);
    if (SYB == SourceMode::MDIP) check_magnetic_dipoles(d);
}

}  // namespace sheet::engine
