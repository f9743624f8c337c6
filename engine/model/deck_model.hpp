// The model deck as the engine core's values: the model on a grid with the deck's region centred
// in it, and the deck's dipoles; and the other way, the deck text that reads back to a model.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/text_input.hpp"
#include "engine/core/model.hpp"

namespace sheet::engine {

struct DeckModel {
    std::string title;  // the deck's first line, trailing blanks removed
    core::Model model;  // S with the region placed in the normal conductance; Sn and Snorm = SMLT*SNRM
    // The deck's dipoles with the cells on the grid: the electric ones when NS_DPL ≥ 1 and
    // AJSMLT ≠ 0 (P = AJSMLT·(RE_P + i·AI_P)), the magnetic ones when NS_DPL ≥ 1 and AMDMLT ≠ 0.
    std::vector<core::ElectricDipole> electric_dipoles;
    std::vector<core::MagneticDipole> magnetic_dipoles;
};

// Reads a whole deck for a grid of NX by NY cells (both 0: the grid is the region, ILN by JLN),
// with the modelling program's checks and messages (FatalError; core::Error for the grid).
DeckModel read_deck_model(TextInput& deck, int NX, int NY);

// A deck whose region is the whole grid (IND_IN = 1, SMLT = 1, no clipping), holding every value
// to the last bit: read back on the model's grid it gives the same model. Throws core::Error for a
// model that breaks a rule or whose normal conductance differs from Snorm in a cell (a deck holds
// one normal conductance).
std::string deck_text(const core::Model& model, std::string_view title);

}  // namespace sheet::engine
