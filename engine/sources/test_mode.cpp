/*
 * Carries the test mode through the three stages of the run. The set-up hook measures the anomaly
 * of the deck's sheet, derives the test amplitude and radius, and replaces the sheet by the radial
 * test anomaly. The excitation hook writes the closed-form sources and normal magnetic field, and
 * the reference hook prints the closed-form maps and sets the map scales. All three build their
 * TestModel from the model's grid, period and Snorm and from the two values that the set-up hook
 * stores. Those values must therefore exist before the other hooks run.
 */
#include "engine/sources/test_mode.hpp"

#include <algorithm>

#include "common/char_map.hpp"
#include "common/errors.hpp"
#include "engine/sources/test_mode_fields.hpp"

namespace sheet::engine {

namespace {

TestModel test_model(const Model& m, const SetUpValues& values) {
    return {m.NX, m.NY, m.DX, m.DY, m.Snorm, m.T, values.test_values[0], values.test_values[1]};
}

std::size_t cells(const TestModel& model) {
    return static_cast<std::size_t>(model.NX) * static_cast<std::size_t>(model.NY);
}

// A sheet without an anomaly has A0 = 0 and no finite test radius; the run cannot check itself.
void require_anomaly(float A0) {
    // A NaN amplitude fails this test as well, since the comparison is then false.
    if (!(A0 > 0.0f)) throw FatalError("<<<  Test mode: the sheet has no anomaly (every conductance equals SNRM)  >>>");
}

void print_map(Report& report, const TestModel& model, std::string_view label, std::span<const float> plane,
               float& scale) {
    PRINT_MAP(0, model.NX, model.NY, label, plane, scale, report.window, report.print.out(), MapLayout::Modelling);
}

// The lines that stand for the maps of uniform reference planes: the label and the value that
// every cell would print.
constexpr const char* kZeroMapLine = "(5/,' ',A20,'  SCALE=',F3.0,3/)";
constexpr const char* kHzMapLine = "(5/,' ',A20,'    HZR=',F3.0,3/)";

// Map scale positions: Re_Ex, Im_Ex, Re_Ey, Im_Ey, Re_Hx, Im_Hx, Re_Hy, Im_Hy, Re_Hz, Im_Hz.
enum MapScale { kReEx, kImEx, kReEy, kImEy, kReHx, kImHx, kReHy, kImHy, kReHz, kImHz };

void print_reference_electric_maps(Report& report, const TestModel& model, std::array<float, 10>& scales) {
    GridPlanePair x = GridPlanePair(cells(model)), y = GridPlanePair(cells(model));
    const TestPlane Ex{x.re, x.im};
    const TestPlane Ey{y.re, y.im};
    reference_electric_field(model, Ex, Ey);
    print_map(report, model, "      test RE_EX", Ex.re, scales[kReEx]);
    print_map(report, model, "      test IM_EX", Ex.im, scales[kImEx]);
    print_map(report, model, "      test RE_EY", Ey.re, scales[kReEy]);
    print_map(report, model, "      test IM_EY", Ey.im, scales[kImEy]);
}

void print_reference_horizontal_maps(Report& report, const TestModel& model, std::array<float, 10>& scales) {
    GridPlane Hx = GridPlane(cells(model)), Hy = GridPlane(cells(model));
    reference_horizontal_field(model, Hx, Hy);
    print_map(report, model, "Anom. Test RE_HX", Hx, scales[kReHx]);
    // The imaginary parts of the horizontal reference field are zero, so no map is printed; one
    // line stands for it and its scale is 0.
    scales[kImHx] = 0.0f;
    report.print.write(kZeroMapLine, {"Anom. Test IM_HX", 0.0f});
    print_map(report, model, "Anom. Test RE_HY", Hy, scales[kReHy]);
    scales[kImHy] = 0.0f;
    report.print.write(kZeroMapLine, {"Anom. Test IM_HY", 0.0f});
}

void print_reference_vertical_maps(Report& report, const TestModel& model, std::array<float, 10>& scales) {
    constexpr float kUniformMapValue = 99.0f;
    // Re Hz is Snorm in every cell, so one line stands for its map. With Snorm = 2 the scale is
    // 2/99 ≈ 0.0202, and Snorm over that scale gives the 99 the line prints.
    scales[kReHz] = model.Snorm / kUniformMapValue;
    report.print.write(kHzMapLine, {"      test RE_HZ", kUniformMapValue});
    GridPlane imHz = GridPlane(cells(model));
    reference_vertical_field_im(model, imHz);
    print_map(report, model, "      test IM_HZ", imHz, scales[kImHz]);
}

}  // namespace

void run_test_setup_hook(const Model& m, SetUpValues& values, const WorkFile& work) {
    GridPlane S = grid_plane(m), Sn = grid_plane(m);
    work.read_conductance(S);
    // The amplitude is taken from the deck's own sheet, before test_conductance overwrites S.
    const float A0 = test_amplitude(S, m.Snorm);
    // This check comes before the radius, which divides by (A0/0.1)^0.2 and so cannot take A0 = 0.
    require_anomaly(A0);
    values.test_values = {A0, test_radius(A0, m.NX, m.NY, m.DX, m.DY)};

    test_conductance(test_model(m, values), S);
    // The normal conductance plane becomes Snorm in every cell.
    std::ranges::fill(Sn, m.Snorm);
    work.write_conductance(S);
    work.write_normal_conductance(Sn);
}

void run_test_excitation_hook(const Model& m, const SetUpValues& values, const WorkFile& work) {
    const TestModel model = test_model(m, values);

    GridPlanePair x = grid_plane_pair(m), y = grid_plane_pair(m);
    const TestPlane E0x{x.re, x.im};
    const TestPlane E0y{y.re, y.im};
    test_source_field(model, E0x, E0y);
    work.write_source(Component::x, {E0x.re, E0x.im});
    work.write_source(Component::y, {E0y.re, E0y.im});

    // The test excitation has no horizontal normal magnetic field, so Hx and Hy get one zero plane
    // for both parts.
    const GridPlane zero = grid_plane(m);
    work.write_normal_h(Component::x, {zero, zero});
    work.write_normal_h(Component::y, {zero, zero});

    GridPlanePair z = grid_plane_pair(m);
    const TestPlane H0z{z.re, z.im};
    test_normal_hz(model, H0z);
    work.write_normal_h(Component::z, {H0z.re, H0z.im});
}

void run_test_reference_hook(const Model& m, const SetUpValues& values, Report& report,
                             std::array<float, 10>& map_scales) {
    const TestModel model = test_model(m, values);
    // The maps print in this order (electric, horizontal, vertical), and each call fills its own
    // scale slots.
    print_reference_electric_maps(report, model, map_scales);
    print_reference_horizontal_maps(report, model, map_scales);
    print_reference_vertical_maps(report, model, map_scales);
}

}  // namespace sheet::engine
