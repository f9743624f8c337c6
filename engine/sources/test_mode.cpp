#include "engine/sources/test_mode.hpp"

#include <algorithm>

#include "common/char_map.hpp"
#include "common/errors.hpp"
#include "engine/sources/test_mode_fields.hpp"

namespace sheet::engine {

namespace {

TestModel test_model(const SheetRun& run) {
    const Model& m = run.model;
    return {m.NX, m.NY, m.DX, m.DY, m.Snorm, m.T, run.testValues[0], run.testValues[1]};
}

// A sheet without an anomaly has A0 = 0 and no finite test radius; the run cannot check itself.
void require_anomaly(float A0) {
    if (!(A0 > 0.0f))
        throw FatalError("<<<  Test mode: the sheet has no anomaly (every conductance equals SNRM)  >>>");
}

void print_map(SheetRun& run, std::string_view label, std::span<const float> plane, float& scale) {
    PRINT_MAP(0, run.model.NX, run.model.NY, label, plane, scale, run.printWindow, run.print.out(),
              MapLayout::Modelling);
}

// The lines that stand for the maps of uniform reference planes: the label and the value that
// every cell would print.
constexpr const char* kZeroMapLine = "(5/,' ',A20,'  SCALE=',F3.0,3/)";
constexpr const char* kHzMapLine = "(5/,' ',A20,'    HZR=',F3.0,3/)";

// Map scale positions: Re_Ex, Im_Ex, Re_Ey, Im_Ey, Re_Hx, Im_Hx, Re_Hy, Im_Hy, Re_Hz, Im_Hz.
enum MapScale { kReEx, kImEx, kReEy, kImEy, kReHx, kImHx, kReHy, kImHy, kReHz, kImHz };

void print_reference_electric_maps(SheetRun& run, const TestModel& model, std::array<float, 10>& scales) {
    GridPlanePair x = grid_plane_pair(run), y = grid_plane_pair(run);
    const TestPlane Ex{x.re, x.im};
    const TestPlane Ey{y.re, y.im};
    reference_electric_field(model, Ex, Ey);
    print_map(run, "      test RE_EX", Ex.re, scales[kReEx]);
    print_map(run, "      test IM_EX", Ex.im, scales[kImEx]);
    print_map(run, "      test RE_EY", Ey.re, scales[kReEy]);
    print_map(run, "      test IM_EY", Ey.im, scales[kImEy]);
}

void print_reference_horizontal_maps(SheetRun& run, const TestModel& model, std::array<float, 10>& scales) {
    GridPlane Hx = grid_plane(run), Hy = grid_plane(run);
    reference_horizontal_field(model, Hx, Hy);
    print_map(run, "Anom. Test RE_HX", Hx, scales[kReHx]);
    scales[kImHx] = 0.0f;
    run.print.write(kZeroMapLine, {"Anom. Test IM_HX", 0.0f});
    print_map(run, "Anom. Test RE_HY", Hy, scales[kReHy]);
    scales[kImHy] = 0.0f;
    run.print.write(kZeroMapLine, {"Anom. Test IM_HY", 0.0f});
}

void print_reference_vertical_maps(SheetRun& run, const TestModel& model, std::array<float, 10>& scales) {
    constexpr float kUniformMapValue = 99.0f;
    scales[kReHz] = model.Snorm / kUniformMapValue;
    run.print.write(kHzMapLine, {"      test RE_HZ", kUniformMapValue});
    GridPlane imHz = grid_plane(run);
    reference_vertical_field_im(model, imHz);
    print_map(run, "      test IM_HZ", imHz, scales[kImHz]);
}

}  // namespace

void insulate_below_gap(Model& m) {
    // The single-precision 1e-8 S/m.
    constexpr double kInsulatingSigma = static_cast<double>(1.0e-8f);
    std::fill(m.SIGMA.begin() + 1, m.SIGMA.begin() + m.NLAYER + 1, kInsulatingSigma);
}

void run_test_setup_hook(SheetRun& run) {
    const Model& m = run.model;
    GridPlane S = grid_plane(run), Sn = grid_plane(run);
    const PlaneFile work = run.workPlanes();
    work.read(run.plan.work.conductance, S);
    const float A0 = test_amplitude(S, m.Snorm);
    require_anomaly(A0);
    run.testValues = {A0, test_radius(A0, m.NX, m.NY, m.DX, m.DY)};

    test_conductance(test_model(run), S);
    std::ranges::fill(Sn, m.Snorm);
    work.write(run.plan.work.conductance, S);
    work.write(run.plan.work.normalConductance, Sn);
}

void run_test_excitation_hook(SheetRun& run) {
    const TestModel model = test_model(run);
    const WorkFilePlan& plan = run.plan.work;
    const PlaneFile work = run.workPlanes();

    GridPlanePair x = grid_plane_pair(run), y = grid_plane_pair(run);
    const TestPlane E0x{x.re, x.im};
    const TestPlane E0y{y.re, y.im};
    test_source_field(model, E0x, E0y);
    work.write(plan.sourceX, E0x.re, E0x.im);
    work.write(plan.sourceY, E0y.re, E0y.im);

    const GridPlane zero = grid_plane(run);
    work.write(plan.normalHx, zero, zero);
    work.write(plan.normalHy, zero, zero);

    GridPlanePair z = grid_plane_pair(run);
    const TestPlane H0z{z.re, z.im};
    test_normal_hz(model, H0z);
    work.write(plan.normalHz, H0z.re, H0z.im);
}

void run_test_reference_hook(SheetRun& run, std::array<float, 10>& mapScales) {
    const TestModel model = test_model(run);
    print_reference_electric_maps(run, model, mapScales);
    print_reference_horizontal_maps(run, model, mapScales);
    print_reference_vertical_maps(run, model, mapScales);
}

}  // namespace sheet::engine
