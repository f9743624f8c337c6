#include "engine/model/model_deck.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "common/errors.hpp"
#include "common/group_input.hpp"
#include "common/limits.hpp"
#include "common/number_text.hpp"

namespace sheet::engine {

namespace {

template <class T, std::size_t N>
std::span<T> all(std::array<T, N>& a) {
    return std::span<T>(a);
}

[[noreturn]] void stop(const std::string& message) { throw FatalError(message); }

// The values a careful user can mean, wide enough for laboratory tank models and continental
// grids alike. Anything beyond is a slip of the keyboard that would overflow the single-precision
// fields or drive the iteration to infinity.
constexpr double kMinCellSize = 1e-3;         // m
constexpr double kMaxCellSize = 1e6;          // m: 256 cells of 1000 km span the earth
constexpr double kMaxLength = 1e7;            // m: no layer, gap or level is deeper than the earth's radius
constexpr double kMaxPointOffset = NXY_MAX;   // cells: no grid is larger
constexpr double kMinConductivity = 1e-8;     // S/m: more resistive than any rock of a conducting layer
constexpr double kMaxConductivity = 1e8;      // S/m: above copper
constexpr double kMaxSheetConductance = 1e8;  // S: a metre of copper
constexpr double kMaxFactor = 1e15;           // multipliers and moments: their products stay finite

// The checks are written so that a NaN (a required value not given) fails them.
bool positive(float v) { return v > 0.0f; }
bool non_zero(float v) { return v < 0.0f || v > 0.0f; }

float squares(std::initializer_list<float> parts) {
    float sum = 0.0f;
    for (float p : parts) sum += p * p;
    return sum;
}

void check_dipole_cells(ModelDeck& d, RegionPlacement at, int NX, int NY) {
    for (int k = 0; k < d.NS_DPL; ++k) {
        d.IS_DPL[k] = at.I0 + d.IS_DPL[k] - 1;
        d.JS_DPL[k] = at.J0 + d.JS_DPL[k] - 1;
        if (d.IS_DPL[k] < 1 || d.IS_DPL[k] > NX) stop("<<<  Wrong  IS_Dpl  value  >>>");
        if (d.JS_DPL[k] < 1 || d.JS_DPL[k] > NY) stop("<<<  Wrong  JS_Dpl  value  >>>");
    }
}

void check_electric_dipoles(const ModelDeck& d) {
    if (!non_zero(d.AJSMLT)) stop("<<<  Wrong  aJsMlt  value  >>>");
    for (int k = 0; k < d.NS_DPL; ++k)
        if (!non_zero(squares({d.RE_PX[k], d.AI_PX[k], d.RE_PY[k], d.AI_PY[k]})))
            stop("<<<  Wrong  Px,Py   value  >>>");
}

void check_magnetic_dipoles(const ModelDeck& d) {
    if (!non_zero(d.AMDMLT)) stop("<<<  Wrong  aMdMlt  value  >>>");
    if (!(d.ZRECV <= 0.0f)) stop("<<<  Wrong  ZRecv   value  >>>");
    for (int k = 0; k < d.NS_DPL; ++k) {
        if (!(d.ZS_DPL[k] < 0.0f)) stop("<<<  Wrong  ZS_Dpl  value  >>>");
        if (d.ZS_DPL[k] == d.ZRECV) stop("<<<  Wrong  ZS_Dpl=ZRecv  value  >>>");
        if (!non_zero(squares({d.RE_MX[k], d.AI_MX[k], d.RE_MY[k], d.AI_MY[k], d.RE_MZ[k], d.AI_MZ[k]})))
            stop("<<<  Wrong  Mx,My,Mz value >>>");
    }
}

}  // namespace

void read_title(TextInput& deck, ModelDeck& d) {
    std::string line = deck.require_line();
    line.resize(kTitleWidth, ' ');
    d.title = line;
}

void read_gen_description(TextInput& deck, ModelDeck& d) {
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
    // Cells of no extent give no operator (every kernel divides by DX*DY).
    if (!positive(d.DX) || !positive(d.DY)) stop("<<<  Error: cell sizes DX, DY must be positive  >>>");
    return {(NX - d.ILN) / 2 + 1, (NY - d.JLN) / 2 + 1};
}

float sheet_conductance(const ModelDeck& d, float v) { return d.SMLT * std::min(d.SMAX, std::max(d.SMIN, v)); }

void check_layers(const ModelDeck& d) {
    if (d.NLAYER < 1 || d.NLAYER > kMaxLayers) stop("<<<  Error Number of Embedding Structure Layers  >>>");
    // Layers 2..NLAYER and the half-space NLAYER+1 conduct; layer 1 is the gap DZ0. A value the
    // deck leaves out is 0, so NLAYER larger than the values given fails here too.
    const std::string layers = " for NLAYER = " + std::to_string(d.NLAYER);
    for (int k = 2; k <= d.NLAYER; ++k)
        if (!(d.DZ[k - 1] > 0.0))
            stop("<<<  Error: DZ(" + std::to_string(k) + ") = " + fmt::short_real(d.DZ[k - 1]) + layers +
                 "; each conducting layer needs a thickness above 0  >>>");
    for (int k = 2; k <= d.NLAYER + 1; ++k)
        if (!(d.SIGMA[k - 1] >= kMinConductivity))
            stop("<<<  Error: SIGMA(" + std::to_string(k) + ") = " + fmt::short_real(d.SIGMA[k - 1]) + layers +
                 "; each conducting layer and the half-space need " + fmt::short_real(kMinConductivity) + " .. " +
                 fmt::short_real(kMaxConductivity) + " S/m  >>>");
}

void check_region_value(const ModelDeck& d, float v, const std::string& where) {
    const float S = sheet_conductance(d, v);
    if (!(S <= kMaxSheetConductance))
        stop("<<<  Error: the conductance value " + fmt::short_real(v) + " gives SMLT*value = " + fmt::short_real(S) +
             " S, above " + fmt::short_real(kMaxSheetConductance) + " S (" + where + ")  >>>");
}

void prepare_sheet_and_sources(ModelDeck& d, SourceMode SYB, RegionPlacement at, int NX, int NY) {
    d.DZ0 = std::max(d.DZ0, 0.0);
    d.DZ[0] = d.DZ0;
    d.SIGMA[0] = 0.0;

    const bool dipoles = is_dipole_mode(SYB);
    if (!dipoles) {
        d.NS_DPL = 0;
        d.AJSMLT = 0.0f;
        d.AMDMLT = 0.0f;
    }
    if (SYB == SourceMode::EDIP) d.AMDMLT = 0.0f;
    if (SYB == SourceMode::MDIP) d.AJSMLT = 0.0f;

    if (!positive(d.SMLT)) stop("<<<  Wrong  Smlt    value  >>>");
    if (!positive(d.SNRM)) stop("<<<  Wrong  Snrm    value  >>>");
    if (!(d.SMIN >= 0.0f)) stop("<<<  Wrong  Smin    value  >>>");
    if (!(d.SMAX > d.SMIN)) stop("<<<  Wrong  Smax    value  >>>");
    if (!(d.SMLT * d.SNRM <= kMaxSheetConductance))
        stop("<<<  Error: the normal sheet conductance SMLT*SNRM = " + fmt::short_real(d.SMLT * d.SNRM) +
             " S lies above " + fmt::short_real(kMaxSheetConductance) + " S  >>>");

    if (!dipoles) return;
    if (d.NS_DPL < 1) stop("<<<  Wrong  NS_Dpl  value  >>>");
    if (d.NS_DPL > kMaxDipoles) stop("<<<  NS_Dpl  is too large  >>>");
    check_dipole_cells(d, at, NX, NY);
    if (SYB == SourceMode::EDIP) check_electric_dipoles(d);
    if (SYB == SourceMode::MDIP) check_magnetic_dipoles(d);
}

}  // namespace sheet::engine
