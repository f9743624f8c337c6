#include "engine/output/output_step.hpp"

#include <algorithm>
#include <array>

#include "common/char_map.hpp"
#include "engine/sources/edip_sources.hpp"
#include "engine/fft/transpose.hpp"
#include "engine/output/output_fields.hpp"
#include "engine/solver/solver_operator.hpp"
#include "engine/solver/solver_planes.hpp"
#include "engine/solver/solver_state.hpp"
#include "engine/sources/test_mode.hpp"

namespace sheet::engine {

namespace {

// The ten field maps of the step (Re_Ex, Im_Ex, Re_Ey, ..., Im_Hz): their scales and modes.
struct FieldMaps {
    std::array<float, 10> scale{};
    std::array<int, 10> mode{};  // 0: the printer chooses the scale
};

// One component of the field: the maps of its real and imaginary parts (y fastest), the first
// with map number `first` (0-based), the second with the next.
struct MapPair {
    int first;
    const char* reLabel;
    const char* imLabel;
};

void print_map(SheetRun& run, int mode, std::string_view label, std::span<const float> plane, float& scale) {
    PRINT_MAP(mode, run.model.NX, run.model.NY, label, plane, scale, run.printWindow, run.print.out(),
              MapLayout::Modelling);
}

void print_pair(SheetRun& run, FieldMaps& maps, MapPair pair, fft::ConstPlaneView field) {
    const auto k = static_cast<std::size_t>(pair.first);
    print_map(run, maps.mode[k], pair.reLabel, field.re, maps.scale[k]);
    print_map(run, maps.mode[k + 1], pair.imLabel, field.im, maps.scale[k + 1]);
}

// The test mode's reference maps set the scales; each map whose scale is set keeps it.
FieldMaps field_maps(SheetRun& run) {
    FieldMaps maps;
    if (run.config.SYB != SourceMode::TEST) return maps;
    run_test_reference_hook(run, maps.scale);
    std::ranges::transform(maps.scale, maps.mode.begin(), [](float s) { return s != 0.0f ? 1 : 0; });
    return maps;
}

void print_conductance_map(SheetRun& run) {
    GridPlane S = grid_plane(run);
    run.workPlanes().read(run.plan.work.conductance, S);
    float scale = 0.0f;
    print_map(run, 0, "S0(x,y)         ", S, scale);
}

void print_iteration_line(SheetRun& run, const IterateSlot& s) {
    run.print.write("(I6,'  ANORM=',1P,E10.4,'  SNORM=',E10.4,'  EPS=',E12.4,'  R=',0P,G11.5)",
                    {s.iteration, s.ANORM, s.SNORM, s.EPS, s.R});
}

// Turns a plane pair between the solver's order (x fastest) and the work file's (y fastest).
void to_y_fastest(SheetRun& run, fft::PlaneView u) { transpose(u, run.model.NX, run.model.NY); }
void to_x_fastest(SheetRun& run, fft::PlaneView u) { transpose(u, run.model.NY, run.model.NX); }

// E at the sheet for one component (0: x, 1: y): the normal field, the iterate's kernel unit
// `plane`, the result to `total`.
void electric_component(SheetRun& run, FieldMaps& maps, const NormalElectricField& E0, int component,
                        std::int32_t plane, std::int32_t total, MapPair pair) {
    GridPlanePair E_planes = grid_plane_pair(run), U_planes = grid_plane_pair(run);
    const fft::PlaneView E = E_planes.view();
    const fft::PlaneView U = U_planes.view();
    GridPlane S = grid_plane(run), Sn = grid_plane(run);
    PlaneFile work = run.workPlanes();
    E0.read(component, E);
    run.kernelUnits().read(plane, U.re, U.im);
    to_y_fastest(run, U);
    work.read(run.plan.work.conductance, S);
    work.read(run.plan.work.normalConductance, Sn);
    electric_field(E, U, S, Sn, run.S0);
    work.write(total, E.re, E.im);
    print_pair(run, maps, pair, E);
}

// The factor a of the sheet current (x fastest).
GridPlane read_current_factor(SheetRun& run) {
    GridPlane a = grid_plane(run), Sn = grid_plane(run);
    PlaneFile work = run.workPlanes();
    const auto NX = static_cast<std::size_t>(run.model.NX), NY = static_cast<std::size_t>(run.model.NY);
    work.read(run.plan.work.conductance, a);
    fft::transpose_in_place(a, NY, NX);
    work.read(run.plan.work.normalConductance, Sn);
    fft::transpose_in_place(Sn, NY, NX);
    current_factor(a, Sn, run.S0, a);
    return a;
}

// The spectrum of the sheet current J_c = a·E0c + S0·R·U_c for one component.
void store_current_source(SheetRun& run, RunOperator& op, fft::Source source, const NormalElectricField& E0,
                          std::int32_t plane, std::span<const float> a, std::span<const float> R) {
    GridPlanePair J_planes = grid_plane_pair(run), U_planes = grid_plane_pair(run);
    const fft::PlaneView J = J_planes.view();
    const fft::PlaneView U = U_planes.view();
    E0.read(source == fft::Source::x ? 0 : 1, J);
    to_x_fastest(run, J);
    run.kernelUnits().read(plane, U.re, U.im);
    sheet_current(J, U, a, R, run.S0);
    op.store_source(source, J);
}

void store_sheet_current(SheetRun& run, RunOperator& op, const NormalElectricField& E0, const IterateSlot& newest) {
    const GridPlane a = read_current_factor(run);
    GridPlane R = grid_plane(run);
    run.kernelUnits().read(run.plan.kernel.contrast, R);
    store_current_source(run, op, fft::Source::x, E0, newest.planeX, a, R);
    store_current_source(run, op, fft::Source::y, E0, newest.planeY, a, R);
}

// One component of H at the receiver level: the operator's units, the work-file records of the
// normal and the total field, and the sign with which the operator's result adds to the normal
// field. The kernel file keeps the magnetic spectra with one orientation for all three
// components; the field of the sheet current is −T for Hx and +T for Hy and Hz, which gives the
// horizontal field of a current sheet one sense for both components (above a current along x,
// Hy has the sign of the current, as Ampère's law has it).
struct MagneticComponent {
    fft::TensorUnits units;
    std::int32_t WorkFilePlan::*normal;
    std::int32_t WorkFilePlan::*total;
    float sign;
    MapPair maps;
};

constexpr std::array<MagneticComponent, 3> kMagneticComponents{{
    {fft::tensor::magnetic_x, &WorkFilePlan::normalHx, &WorkFilePlan::totalHx, -1.0f,
     {4, "Re_Hx(x,y,zR)   ", "Im_Hx(x,y,zR)   "}},
    {fft::tensor::magnetic_y, &WorkFilePlan::normalHy, &WorkFilePlan::totalHy, +1.0f,
     {6, "Re_Hy(x,y,zR)   ", "Im_Hy(x,y,zR)   "}},
    {fft::tensor::vertical, &WorkFilePlan::normalHz, &WorkFilePlan::totalHz, +1.0f,
     {8, "Re_Hz(x,y,zR)   ", "Im_Hz(x,y,zR)   "}},
}};

void magnetic_component(SheetRun& run, RunOperator& op, FieldMaps& maps, const MagneticComponent& c) {
    GridPlanePair T_planes = grid_plane_pair(run), H_planes = grid_plane_pair(run);
    const fft::PlaneView T = T_planes.view();
    op.apply(c.units, T);
    to_y_fastest(run, T);
    const fft::PlaneView H = H_planes.view();
    run.workPlanes().read(run.plan.work.*c.normal, H.re, H.im);
    add_anomalous_field(H, T, c.sign);
    run.workPlanes().write(run.plan.work.*c.total, H.re, H.im);
    print_pair(run, maps, c.maps, H);
}

}  // namespace

void run_qx_oupt(SheetRun& run) {
    run.console.write("(3/,A)", {"   <<<   QX_OUPT   >>>"});
    print_conductance_map(run);
    FieldMaps maps = field_maps(run);
    const IterateSlot newest = read_iteration_state(run)[0];
    print_iteration_line(run, newest);

    const WorkFilePlan& work = run.plan.work;
    const NormalElectricField E0(run);
    electric_component(run, maps, E0, 0, newest.planeX, work.totalEx, {0, "Re_Ex(x,y,z0)   ", "Im_Ex(x,y,z0)   "});
    electric_component(run, maps, E0, 1, newest.planeY, work.totalEy, {2, "Re_Ey(x,y,z0)   ", "Im_Ey(x,y,z0)   "});

    RunOperator op(run);
    store_sheet_current(run, op, E0, newest);
    for (const MagneticComponent& c : kMagneticComponents) magnetic_component(run, op, maps, c);
    run.print.out().flush();
}

}  // namespace sheet::engine
