/*
 * Runs model input for a run: reads the deck in order, asking the console for the period and
 * polarization between EMBED_STRUCTURE and INHOM_COND_LAYER. It then fills the Model and writes
 * the planes to the work file. All reading and checking ends before take_model_values and
 * write_planes run, so a failure leaves nothing written by this step. The configured source mode
 * decides the polarization, whether dipoles are kept, and which planes are written.
 */
#include "engine/model/model_input.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/errors.hpp"
#include "common/number_text.hpp"
#include "engine/core/model.hpp"
#include "engine/files/workspace.hpp"
#include "engine/hankel/normal_response.hpp"
#include "engine/model/model_deck.hpp"
#include "engine/model/model_planes.hpp"
#include "engine/model/polarization.hpp"

namespace sheet::engine {

namespace {

float ask_period(Console& console) {
    console.write("(/,A,$)", {" <<  Enter  period            : "});
    float T = 0.0f;
    console.read(T);
    core::check_period(T);
    return T;
}

Polarization ask_polarization(Console& console) {
    console.write("(/,A,$)", {" <<  Enter Polariz_Id / Angle : "});
    std::optional<Polarization> p = read_polarization(console.read_line());
    // A reply read_polarization cannot parse prints the legal forms on the console and ends the
    // run.
    if (!p) {
        console.write("(/,A)", {" <<< ShPolar Subroutine Error :  Legal Input is {X,Y,Ndegree}   "});
        throw FatalError("5", 5);
    }
    if (p->id == 'A') {
        // The angle as read: "30" without a decimal point is 3.0 degrees.
        console.write("(/,A,F8.2,A)", {" <<<  Polarization angle:", p->angle,
                                       " degrees (without a decimal point the last digit is tenths)  >>>"});
    }
    return *p;
}

// The polarization id and angle by source mode; the dipole and test modes start the iterations
// from zero (SBL "INTL").
void choose_source_mode(Console& console, RunConfig& p, Model& m) {
    // Reset first, so modes that never ask keep no earlier polarization.
    m.polarization_id = '?';
    m.polarization_angle = 0.0f;
    switch (p.SYB) {
        case SourceMode::LOCL: {
            const Polarization pol = ask_polarization(console);
            m.polarization_id = pol.id;
            m.polarization_angle = pol.angle;
            return;
        }
        case SourceMode::RGNL:
            m.polarization_id = 'R';
            return;
        case SourceMode::EDIP:
        case SourceMode::MDIP:
        case SourceMode::TEST:
            p.start_from_zero();
            // EDIP gives 'E', MDIP gives 'M' and TEST gives 'T'.
            m.polarization_id = p.SYB == SourceMode::EDIP ? 'E' : p.SYB == SourceMode::MDIP ? 'M' : 'T';
            return;
        case SourceMode::kOther:
            break;
    }
    // Only the electric and the magnetic dipole modes exist; "XDIP" would run without source.
    throw FatalError(
        "<<<  Error  regime: SYB must be LOCL, RGNL, EDIP, MDIP or TEST (locl, rgnl, edip and test also in lower "
        "case)  >>>");
}

void take_model_values(Model& m, const ModelDeck& d, RegionPlacement at) {
    m.title = d.title;
    m.DX = d.DX;
    m.DY = d.DY;
    m.DXDY = d.DX * d.DY;
    m.NPOINT = d.NPOINT;
    m.POINT = d.POINT;
    for (int k = 0; k < kMaxPoints; ++k) {
        // Only the NPOINT given points are shifted into grid cells by the region's offset: I0 = 4
        // moves XPNT 1.5 to 4.5. The remaining entries keep their deck values.
        const bool given = k < d.NPOINT;
        m.XPNT[k] = given ? d.XPNT[k] + static_cast<float>(at.I0 - 1) : d.XPNT[k];
        m.YPNT[k] = given ? d.YPNT[k] + static_cast<float>(at.J0 - 1) : d.YPNT[k];
    }
    m.NLAYER = d.NLAYER;
    m.DZ = d.DZ;
    m.SIGMA = d.SIGMA;
    // A gap of at most 1e-6 m is the thin sheet: the whole run, its header record and its reports
    // see DZ0 = 0.
    m.DZ0 = hankel::effective_gap(d.DZ0);
    // DZ(1) follows the effective gap, so the layer table and DZ0 agree in the header.
    m.DZ[0] = m.DZ0;
    m.IND_IN = d.IND_IN;
    m.SMLT = d.SMLT;
    m.Snorm = d.SMLT * d.SNRM;
    m.NS_DPL = d.NS_DPL;
    m.IS_DPL = d.IS_DPL;
    m.JS_DPL = d.JS_DPL;
    m.ZS_DPL = d.ZS_DPL;
    m.ZRECV = d.ZRECV;
}

void write_planes(const Model& m, SourceMode SYB, const WorkFile& work, const ModelDeck& d, RegionPlacement at,
                  std::span<const float> values) {
    const int NY = m.NY;
    const auto NXY = static_cast<std::size_t>(m.NXY);

    GridPlane background(NXY);
    // RGNL uses a normal-conductance plane already in the work file; every other mode fills the
    // plane with Snorm and stores it.
    if (SYB == SourceMode::RGNL) {
        work.read_normal_conductance(background);
    } else {
        std::fill(background.begin(), background.end(), m.Snorm);
        work.write_normal_conductance(background);
    }
    // S starts as the background plane, and the region values overwrite only their block.
    GridPlane S = background;
    place_region_values(S, values, d, at, NY);
    work.write_conductance(S);

    if (SYB == SourceMode::EDIP) {
        GridPlanePair x(NXY), y(NXY);
        electric_moment_planes(d, NY, x.view(), y.view());
        work.write_source(Component::x, x.view());
        work.write_source(Component::y, y.view());
    } else if (SYB == SourceMode::MDIP) {
        GridPlanePair x(NXY), y(NXY), z(NXY);
        magnetic_moment_planes(d, NY, x.view(), y.view(), z.view());
        work.write_normal_h(Component::x, x.view());
        work.write_normal_h(Component::y, y.view());
        work.write_normal_h(Component::z, z.view());
    }
}

// The earth of the test mode: every layer below the gap and the half-space almost insulating,
// SIGMA(2..NLAYER+1) = 1e-8 S/m (the single-precision 1e-8).
void insulate_below_gap(Model& m) {
    constexpr double kInsulatingSigma = static_cast<double>(1.0e-8f);
    // This fills SIGMA[1..NLAYER]; for NLAYER = 3 that is the two layers below the gap and the
    // half-space.
    std::fill(m.SIGMA.begin() + 1, m.SIGMA.begin() + m.NLAYER + 1, kInsulatingSigma);
}

}  // namespace

Model run_model_input(const Model& grid, RunConfig& config, const WorkFile& work, Console& console, TextInput& deck) {
    ModelDeck d;
    Model m = grid;
    read_title(deck, d);
    read_gen_description(deck, d);
    const RegionPlacement at = check_region(d, m.NX, m.NY);
    read_embed_structure(deck, d);
    check_layers(d);
    // The period and mode are asked before INHOM_COND_LAYER is read, because the mode decides how
    // prepare_sheet_and_sources treats the dipoles.
    m.T = ask_period(console);
    choose_source_mode(console, config, m);
    read_inhom_cond_layer(deck, d);
    prepare_sheet_and_sources(d, config.SYB, at, m.NX, m.NY);
    const std::vector<float> values = read_region_values(deck, d);
    take_model_values(m, d, at);
    // This comes after take_model_values, which would otherwise copy the deck's SIGMA back over
    // it.
    if (config.SYB == SourceMode::TEST) insulate_below_gap(m);
    write_planes(m, config.SYB, work, d, at, values);
    return m;
}

}  // namespace sheet::engine
