/*
 * Converts between a model deck and the engine core's Model, in both directions. read_deck_model
 * reads the deck's parts in their stored order, with the modelling program's checks. It then fills
 * a plane of the normal conductance and places the region's values in it. It collects the dipoles
 * by running the source preparation on a copy of the deck for each dipole mode. deck_text goes the
 * other way: it writes a deck whose region is the whole grid, with every real at full precision,
 * so that reading it back on the same grid rebuilds the same model.
 */
#include "engine/model/deck_model.hpp"

#include <algorithm>
#include <complex>

#include "common/edit_list.hpp"
#include "common/number_text.hpp"
#include "engine/core/error.hpp"
#include "engine/hankel/normal_response.hpp"
#include "engine/model/model_deck.hpp"
#include "engine/model/model_planes.hpp"

namespace sheet::engine {

namespace {

std::string without_trailing_blanks(std::string text) {
    // For an all-blank text find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // text is erased and an empty string comes back.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A dipole of the deck (after its checks) with its multiplier applied.
core::ElectricDipole electric_dipole(const ModelDeck& d, int k) {
    // The brace order follows the dipole's members: x cell, y cell, then P_x and P_y, each as the
    // multiplier times (real, imaginary).
    return {d.IS_DPL[k], d.JS_DPL[k], {d.AJSMLT * d.RE_PX[k], d.AJSMLT * d.AI_PX[k]},
            {d.AJSMLT * d.RE_PY[k], d.AJSMLT * d.AI_PY[k]}};
}

// Like electric_dipole, but with the source depth ZS_DPL and three moment components, each scaled
// by AMDMLT.
core::MagneticDipole magnetic_dipole(const ModelDeck& d, int k) {
    return {d.IS_DPL[k], d.JS_DPL[k], d.ZS_DPL[k], {d.AMDMLT * d.RE_MX[k], d.AMDMLT * d.AI_MX[k]},
            {d.AMDMLT * d.RE_MY[k], d.AMDMLT * d.AI_MY[k]}, {d.AMDMLT * d.RE_MZ[k], d.AMDMLT * d.AI_MZ[k]}};
}

// The deck's dipoles for source mode `mode`, their cells placed on the grid and checked as the
// modelling program checks them; none when the deck has no dipoles or the mode's multiplier is 0.
template <class Dipole>
std::vector<Dipole> dipoles_of(const ModelDeck& deck, SourceMode mode, float multiplier, RegionPlacement at, int NX,
                               int NY, Dipole (*dipole)(const ModelDeck&, int)) {
    if (deck.NS_DPL < 1 || multiplier == 0.0f) return {};
    // Works on a copy because the preparation zeroes the other mode's multiplier and turns deck
    // cells into grid cells in place. The caller's deck must stay untouched for the next mode.
    ModelDeck d = deck;
    prepare_sheet_and_sources(d, mode, at, NX, NY);
    std::vector<Dipole> dipoles;
    for (int k = 0; k < d.NS_DPL; ++k) dipoles.push_back(dipole(d, k));
    return dipoles;
}

// Reals as the deck reads them back unchanged: 9 significant digits for single, 17 for double
// precision.
std::string reals(const fmt::Items& values) {
    // The colon in the repeated group stops output after the last value, so values are separated
    // by commas with none at the end.
    static const fmt::EditList list("(1P,E16.8,99(:,',',E16.8))");
    return list.write(values);
}
std::string doubles(const fmt::Items& values) {
    static const fmt::EditList list("(1P,E25.16,99(:,',',E25.16))");
    return list.write(values);
}

// One line of the deck's text: the record without its line end.
std::string line(std::string record) {
    // The edit list ends its record with a line end; removing it lets the value be spliced into a
    // NAME=value line.
    if (!record.empty() && record.back() == '\n') record.pop_back();
    return record;
}

// A deck's region values are clipped to SMAX, and no deck value gives more than 1e8 S.
void require_deck_conductance(const core::Model& model) {
    const float largest = *std::max_element(model.S.begin(), model.S.end());
    // The check is written as a negation so that a NaN conductance also fails it.
    if (!(largest <= core::kMaxSheetConductance))
        throw core::Error("<<<  Error: the sheet conductance " + fmt::short_real(largest) + " S lies above " +
                          fmt::short_real(core::kMaxSheetConductance) + " S; a model deck cannot hold it  >>>");
}

void require_uniform_normal_conductance(const core::Model& model) {
    // The comparison is exact: a cell that differs from Snorm by even one bit fails, because the
    // deck can only rebuild Sn as a single SNRM.
    const bool uniform = std::all_of(model.Sn.begin(), model.Sn.end(), [&](float s) { return s == model.Snorm; });
    if (!uniform)
        throw core::Error(
            "<<<  Error: a model deck holds one normal conductance, SNRM; this model's normal conductance differs "
            "from the reference conductance in some cells  >>>");
}

}  // namespace

DeckModel read_deck_model(TextInput& deck, int NX, int NY) {
    ModelDeck d;
    read_title(deck, d);
    read_gen_description(deck, d);
    // Both 0 makes the grid exactly the region, so check_region places it at cell 1,1.
    if (NX == 0 && NY == 0) {
        NX = d.ILN;
        NY = d.JLN;
    }
    core::check_grid_size(NX, NY);
    const RegionPlacement at = check_region(d, NX, NY);
    read_embed_structure(deck, d);
    check_layers(d);
    read_inhom_cond_layer(deck, d);
    // The region values are checked against a copy prepared for LOCL. This runs the conductance
    // checks before any value is read and leaves d for dipoles_of to prepare once per dipole mode.
    ModelDeck sheet = d;
    prepare_sheet_and_sources(sheet, SourceMode::LOCL, at, NX, NY);
    const std::vector<float> values = read_region_values(deck, sheet);

    DeckModel result;
    result.title = without_trailing_blanks(d.title);
    core::Model& m = result.model;
    m.grid = {NX, NY, d.DX, d.DY};
    // Every cell starts at the scaled normal conductance; place_region_values then overwrites only
    // the region's block of S.
    m.Snorm = sheet.SMLT * sheet.SNRM;
    m.Sn.assign(m.grid.cells(), m.Snorm);
    m.S = m.Sn;
    place_region_values(m.S, values, sheet, at, NY);
    m.earth = layered_earth_of(sheet);
    m.earth.gap = hankel::effective_gap(sheet.DZ0);
    m.receiver_level = d.ZRECV;
    // The model is checked before the dipoles are gathered, so model errors are reported first.
    core::check_model(m);
    result.electric_dipoles = dipoles_of(d, SourceMode::EDIP, d.AJSMLT, at, NX, NY, electric_dipole);
    result.magnetic_dipoles = dipoles_of(d, SourceMode::MDIP, d.AMDMLT, at, NX, NY, magnetic_dipole);
    return result;
}

std::string deck_text(const core::Model& model, std::string_view title) {
    core::check_model(model);
    require_uniform_normal_conductance(model);
    require_deck_conductance(model);
    const core::Grid& g = model.grid;
    const core::LayeredEarth& e = model.earth;
    // The deck's lists start with layer 1, the gap: DZ(1) is the gap thickness and SIGMA(1) is 0.
    // For NLAYER = 3, dz holds 3 values (gap plus 2 thicknesses) and sigma holds 4 (0 plus 3
    // conductivities).
    fmt::Items dz{e.gap}, sigma{0.0};
    for (double t : e.thickness) dz.emplace_back(t);
    for (double s : e.conductivity) sigma.emplace_back(s);

    std::string text = fmt::field(title, kTitleWidth);
    // Trailing blanks are dropped here, as read_deck_model drops them when it reads the title
    // back.
    text.erase(text.find_last_not_of(' ') + 1);
    text += "\n! The whole grid is the region: the values after the groups run row by row, i (x, north) by i,\n! NY values (y, east) to a row.\n";
    text += "&GEN_DESCRIPTION\n  ILN=" + std::to_string(g.NX) + ", JLN=" + std::to_string(g.NY) +
            ",\n  DX=" + line(reals({g.DX})) + ", DY=" + line(reals({g.DY})) + ",\n  NPOINT=0\n&END\n";
    text += "&EMBED_STRUCTURE\n  NLAYER=" + std::to_string(e.NLAYER()) + ",\n  DZ=" + line(doubles(dz)) +
            ",\n  SIGMA=" + line(doubles(sigma)) + "\n&END\n";
    // SMLT = 1, SMIN = 0 and SMAX at the largest allowed sheet conductance leave every value
    // unscaled and unclipped; require_deck_conductance has already ensured no value exceeds that
    // bound.
    text += "&INHOM_COND_LAYER\n  IND_IN=1, DZ0=" + line(doubles({e.gap})) + ", SMLT=1.,\n  SNRM=" +
            line(reals({model.Snorm})) + ", SMIN=0., SMAX=" + line(reals({core::kMaxSheetConductance})) +
            ",\n  ZRECV=" + line(reals({model.receiver_level})) + "\n&END\n";
    for (int i = 0; i < g.NX; ++i) {
        // S is y fastest: row i holds cells i*NY .. i*NY+NY-1, the order IND_IN = 1 reads back.
        const auto row = std::span(model.S).subspan(static_cast<std::size_t>(i) * g.NY, g.NY);
        fmt::Items values(row.begin(), row.end());
        // Eight values go to a line and each row starts a new record; NY = 20 gives lines of 8, 8
        // and 4.
        static const fmt::EditList row_lines("(1P,8E16.8)");
        text += row_lines.write(values);
    }
    return text;
}

}  // namespace sheet::engine
