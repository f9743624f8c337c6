#include "engine/model/model_input.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/errors.hpp"
#include "common/free_input.hpp"
#include "common/number_text.hpp"
#include "engine/model/model_deck.hpp"
#include "engine/model/model_planes.hpp"
#include "engine/model/polarization.hpp"

namespace sheet::engine {

namespace {

float ask_period(Console& console) {
    console.write("(/,A,$)", {" <<  Enter  period            : "});
    float T = 0.0f;
    console.read(T);
    // Every frequency-domain quantity of the run divides by the period.
    if (!(T > 0.0f) || !std::isfinite(T)) throw FatalError("<<<  Error: the period must be positive  >>>");
    // From radio-frequency soundings to the longest geomagnetic variations; a period beyond
    // drives the layered-earth quantities out of single precision.
    constexpr float kMinPeriod = 1e-6f;
    constexpr float kMaxPeriod = 1e8f;
    if (T < kMinPeriod || T > kMaxPeriod)
        throw FatalError("<<<  Error: the period " + fmt::shortReal(T) + " s lies outside " + fmt::shortReal(kMinPeriod) +
                         " .. " + fmt::shortReal(kMaxPeriod) + " s  >>>");
    return T;
}

Polarization ask_polarization(Console& console) {
    console.write("(/,A,$)", {" <<  Enter Polariz_Id / Angle : "});
    std::optional<Polarization> p = read_polarization(console.readLine());
    if (!p) {
        console.write("(/,A)", {" <<< ShPolar Subroutine Error :  Legal Input is {X,Y,Ndegree}   "});
        throw FatalError("5", 5);
    }
    return *p;
}

// The polarization id and angle by source mode; the dipole and test modes start the iterations
// from zero (SBL "INTL").
void choose_source_mode(SheetRun& run) {
    RunParameters& p = run.params;
    ModelValues& m = run.model;
    m.polarizationId = '?';
    m.polarizationAngle = 0.0f;
    if (p.SYB == "LOCL") {
        Polarization pol = ask_polarization(run.console);
        m.polarizationId = pol.id;
        m.polarizationAngle = pol.angle;
    } else if (p.SYB == "RGNL") {
        m.polarizationId = 'R';
    } else if (p.SYB == "EDIP" || p.SYB == "MDIP") {
        // Only the electric and the magnetic dipole modes exist; "XDIP" would run without source.
        p.SBL = "INTL";
        m.polarizationId = p.SYB[0];
    } else if (p.SYB == "TEST") {
        p.SBL = "INTL";
        m.polarizationId = 'T';
    } else {
        throw FatalError("<<<  Error  regime  >>>");
    }
}

// The ILN*JLN conductance values that follow the groups; a deck that ends before them, or that
// leaves one out, is an error.
std::vector<float> read_region_values(TextInput& deck, const ModelDeck& d) {
    const std::size_t count = static_cast<std::size_t>(d.ILN) * static_cast<std::size_t>(d.JLN);
    std::vector<std::optional<FreeField>> fields;
    const std::string missing = "<<<  Error: the model deck holds fewer than ILN*JLN = " + std::to_string(count) +
                                " conductance values  >>>";
    try {
        fields = readFreeFields(deck, count);
    } catch (const FatalError&) {
        throw FatalError(missing);
    }
    std::vector<float> values(count, 0.0f);
    for (std::size_t k = 0; k < count; ++k) {
        if (!fields[k]) throw FatalError(missing);
        detail::convertFree(*fields[k], values[k], deck);
        check_region_value(d, values[k], deck.where(fields[k]->line));
    }
    return values;
}

void take_model_values(ModelValues& m, const ModelDeck& d, RegionPlacement at) {
    m.title = d.title;
    m.DX = d.DX;
    m.DY = d.DY;
    m.DXDY = d.DX * d.DY;
    m.NPOINT = d.NPOINT;
    m.POINT = d.POINT;
    for (int k = 0; k < kMaxPoints; ++k) {
        const bool given = k < d.NPOINT;
        m.XPNT[k] = given ? d.XPNT[k] + static_cast<float>(at.I0 - 1) : d.XPNT[k];
        m.YPNT[k] = given ? d.YPNT[k] + static_cast<float>(at.J0 - 1) : d.YPNT[k];
    }
    m.NLAYER = d.NLAYER;
    m.DZ = d.DZ;
    m.SIGMA = d.SIGMA;
    m.DZ0 = d.DZ0;
    m.IND_IN = d.IND_IN;
    m.SMLT = d.SMLT;
    m.Snorm = d.SMLT * d.SNRM;
    m.NS_DPL = d.NS_DPL;
    m.IS_DPL = d.IS_DPL;
    m.JS_DPL = d.JS_DPL;
    m.ZS_DPL = d.ZS_DPL;
    m.ZRECV = d.ZRECV;
}

void write_planes(SheetRun& run, const ModelDeck& d, RegionPlacement at, std::span<const float> values) {
    const WorkFilePlan& plan = run.plan.work;
    PlaneFile work = run.workPlanes();
    WorkPools& pools = run.pools;
    const int NY = run.model.NY;

    std::span<float> background = pools.C(1);
    if (run.params.SYB == "RGNL") {
        work.read(plan.normalConductance, background);
    } else {
        std::fill(background.begin(), background.end(), run.model.Snorm);
        work.write(plan.normalConductance, background);
    }
    std::span<float> S = pools.C(2);
    std::copy(background.begin(), background.end(), S.begin());
    place_region_values(S, values, d, at, NY);
    work.write(plan.conductance, S);

    if (run.params.SYB == "EDIP") {
        ComplexPlane px{pools.C(3), pools.C(4)}, py{pools.C(5), pools.C(6)};
        electric_moment_planes(d, NY, px, py);
        work.write(plan.sourceX, px.re, px.im);
        work.write(plan.sourceY, py.re, py.im);
    } else if (run.params.SYB == "MDIP") {
        ComplexPlane mx{pools.C(3), pools.C(4)}, my{pools.C(5), pools.C(6)}, mz{pools.C(7), pools.C(8)};
        magnetic_moment_planes(d, NY, mx, my, mz);
        work.write(plan.normalHx, mx.re, mx.im);
        work.write(plan.normalHy, my.re, my.im);
        work.write(plan.normalHz, mz.re, mz.im);
    }
}

}  // namespace

void run_model_input(SheetRun& run, TextInput& deck) {
    ModelDeck d;
    read_title(deck, d);
    read_gen_description(deck, d);
    const RegionPlacement at = check_region(d, run.model.NX, run.model.NY);
    read_embed_structure(deck, d);
    check_layers(d);
    run.model.T = ask_period(run.console);
    choose_source_mode(run);
    read_inhom_cond_layer(deck, d);
    prepare_sheet_and_sources(d, run.params.SYB, at, run.model.NX, run.model.NY);
    const std::vector<float> values = read_region_values(deck, d);
    take_model_values(run.model, d, at);
    write_planes(run, d, at, values);
}

}  // namespace sheet::engine
