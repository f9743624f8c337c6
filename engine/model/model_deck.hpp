// The model deck of the modelling program: a title line and the groups GEN_DESCRIPTION,
// EMBED_STRUCTURE and INHOM_COND_LAYER, followed by the ILN*JLN conductance values of the
// inhomogeneous region. This header holds the deck's values, the readers of its parts and the
// checks, each ending the run with its own message.
#pragma once
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "common/text_input.hpp"
#include "engine/core/model.hpp"
#include "engine/model/model.hpp"
#include "engine/model/run_config.hpp"

namespace sheet::engine {

// Every member starts at 0 (texts blank). The required reals SNRM, SMIN and SMAX start as NaN,
// so a deck that leaves one of them out fails its check instead of running with a made-up value.
struct ModelDeck {
    std::string title = std::string(kTitleWidth, ' ');
    // GEN_DESCRIPTION
    int ILN = 0, JLN = 0;
    float DX = 0.0f, DY = 0.0f;
    int NPOINT = 0;
    std::array<std::string, kMaxPoints> POINT;
    std::array<float, kMaxPoints> XPNT{}, YPNT{};
    // EMBED_STRUCTURE
    int NLAYER = 0;
    std::array<double, kLayerEntries> DZ{}, SIGMA{};
    // INHOM_COND_LAYER
    int IND_IN = 0;
    double DZ0 = 0.0;
    float SMLT = 0.0f;
    float SNRM = std::numeric_limits<float>::quiet_NaN();
    float SMIN = std::numeric_limits<float>::quiet_NaN();
    float SMAX = std::numeric_limits<float>::quiet_NaN();
    int NS_DPL = 0;
    float AJSMLT = 0.0f, AMDMLT = 0.0f, ZRECV = 0.0f;
    std::array<int, kMaxDipoles> IS_DPL{}, JS_DPL{};
    std::array<float, kMaxDipoles> ZS_DPL{};
    std::array<float, kMaxDipoles> RE_PX{}, AI_PX{}, RE_PY{}, AI_PY{};
    std::array<float, kMaxDipoles> RE_MX{}, AI_MX{}, RE_MY{}, AI_MY{}, RE_MZ{}, AI_MZ{};

    ModelDeck() { POINT.fill(std::string(kPointNameWidth, ' ')); }
};

// The first cell of the inhomogeneous region, centred in the grid.
struct RegionPlacement {
    int I0 = 1;
    int J0 = 1;
};

// The parts of the deck, in the order they stand in it.
void read_title(TextInput& deck, ModelDeck& d);
void read_gen_description(TextInput& deck, ModelDeck& d);
void read_embed_structure(TextInput& deck, ModelDeck& d);
void read_inhom_cond_layer(TextInput& deck, ModelDeck& d);

// GEN_DESCRIPTION: ILN in 1..NX, JLN in 1..NY, NPOINT in 0..64, DX and DY above 0; returns the
// region's placement.
RegionPlacement check_region(const ModelDeck& d, int NX, int NY);

// EMBED_STRUCTURE: NLAYER in 1..22, a thickness above 0 for each of the conducting layers
// 2..NLAYER, and a conductivity of at least 1E-8 S/m for them and the half-space NLAYER+1.
void check_layers(const ModelDeck& d);

// The deck's section as the engine core holds it: the gap DZ0, DZ(2..NLAYER), SIGMA(2..NLAYER+1);
// no layers for an NLAYER outside 1..22.
core::LayeredEarth layered_earth_of(const ModelDeck& d);

// The sheet conductance of a cell with the deck value v: SMLT*min(SMAX, max(SMIN, v)).
float sheet_conductance(const ModelDeck& d, float v);

// One conductance value of the region (after INHOM_COND_LAYER has passed its checks): the sheet
// conductance it gives must stay at most 1E8 S. `where` names the value's line for the message.
void check_region_value(const ModelDeck& d, float v, const std::string& where);

// INHOM_COND_LAYER for source mode SYB: the gap layer (DZ0 >= 0 becomes DZ(1), SIGMA(1) = 0),
// the multipliers that the mode does not use set to 0, then the conductance checks and, for the
// dipole modes, the dipole checks in their order. The dipole cells become grid cells.
void prepare_sheet_and_sources(ModelDeck& d, SourceMode SYB, RegionPlacement at, int NX, int NY);

// The ILN*JLN conductance values that follow the groups (after INHOM_COND_LAYER has passed its
// checks), each checked by check_region_value; a deck that ends before them, or that leaves one
// out, is an error.
std::vector<float> read_region_values(TextInput& deck, const ModelDeck& d);

}  // namespace sheet::engine
