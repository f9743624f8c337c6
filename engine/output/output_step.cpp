#include "engine/output/output_step.hpp"

#include <algorithm>
#include <array>

#include "common/char_map.hpp"
#include "engine/fft/transpose.hpp"
#include "engine/output/output_fields.hpp"
#include "engine/solver/solver_iteration.hpp"
#include "engine/solver/solver_operator.hpp"
#include "engine/solver/solver_planes.hpp"
#include "engine/solver/solver_state.hpp"
#include "engine/sources/edip_sources.hpp"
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
    const char* re_label;
    const char* im_label;
};

// One component of H at the receiver level: the operator's units, the component, and the sign with which the operator's result adds to the normal
// field. The kernel file keeps the magnetic spectra with one orientation for all three
// components; the field of the sheet current is −T for Hx and +T for Hy and Hz, which gives the
// horizontal field of a current sheet one sense for both components (above a current along x,
// Hy has the sign of the current, as Ampère's law has it).
struct MagneticComponent {
    fft::TensorUnits units;
    Component component;
    float sign;
    MapPair maps;
};

constexpr std::array<MagneticComponent, 3> kMagneticComponents{{
    {fft::tensor::magnetic_x, Component::x, -1.0f, {4, "Re_Hx(x,y,zR)   ", "Im_Hx(x,y,zR)   "}},
    {fft::tensor::magnetic_y, Component::y, +1.0f, {6, "Re_Hy(x,y,zR)   ", "Im_Hy(x,y,zR)   "}},
    {fft::tensor::vertical, Component::z, +1.0f, {8, "Re_Hz(x,y,zR)   ", "Im_Hz(x,y,zR)   "}},
}};

// The step's parts, held for the helpers below.
class OutputStep {
public:
    OutputStep(const Model& m, const RunConfig& config, const SetUpValues& values, RunFiles& files,
               Workspace& workspace, Report& report)
        : m_(m), config_(config), values_(values), files_(files), workspace_(workspace), report_(report) {}

    void run() {
        const SheetConductances sheet = read_conductances();
        print_conductance_map(sheet.S);
        FieldMaps maps = field_maps();
        const IterateSlot newest = read_iteration_state(files_.work)[0];
        print_iteration_line(newest);
        if (!converged(newest.ANORM, newest.EPS, config_.EPS0))
            report_.print.out() << not_converged_line(newest.iteration, newest.EPS, config_.EPS0);

        const NormalElectricField E0(m_, config_, files_.work, workspace_);
        electric_component(maps, E0, newest, sheet, Component::x, {0, "Re_Ex(x,y,z0)   ", "Im_Ex(x,y,z0)   "});
        electric_component(maps, E0, newest, sheet, Component::y, {2, "Re_Ey(x,y,z0)   ", "Im_Ey(x,y,z0)   "});

        RunOperator op(files_, workspace_);
        store_sheet_current(op, E0, newest, sheet);
        for (const MagneticComponent& c : kMagneticComponents) magnetic_component(op, maps, c);
        report_.print.out().flush();
    }

private:
    // The sheet's conductance S and the normal conductance Sn, as the work file holds them (y
    // fastest), read once for the step.
    struct SheetConductances {
        GridPlane S, Sn;
    };

    SheetConductances read_conductances() const {
        SheetConductances c{grid_plane(m_), grid_plane(m_)};
        files_.work.read_conductance(c.S);
        files_.work.read_normal_conductance(c.Sn);
        return c;
    }

    void print_map(int mode, std::string_view label, std::span<const float> plane, float& scale) {
        PRINT_MAP(mode, m_.NX, m_.NY, label, plane, scale, report_.window, report_.print.out(), MapLayout::Modelling);
    }

    void print_pair(FieldMaps& maps, MapPair pair, fft::ConstPlaneView field) {
        const auto k = static_cast<std::size_t>(pair.first);
        print_map(maps.mode[k], pair.re_label, field.re, maps.scale[k]);
        print_map(maps.mode[k + 1], pair.im_label, field.im, maps.scale[k + 1]);
    }

    // The test mode's reference maps set the scales; each map whose scale is set keeps it.
    FieldMaps field_maps() {
        FieldMaps maps;
        if (config_.SYB != SourceMode::TEST) return maps;
        run_test_reference_hook(m_, values_, report_, maps.scale);
        std::ranges::transform(maps.scale, maps.mode.begin(), [](float s) { return s != 0.0f ? 1 : 0; });
        return maps;
    }

    void print_conductance_map(std::span<const float> S) {
        float scale = 0.0f;
        print_map(0, "S0(x,y)         ", S, scale);
    }

    void print_iteration_line(const IterateSlot& s) {
        report_.print.write("(I6,'  ANORM=',1P,E10.4,'  SNORM=',E10.4,'  EPS=',E12.4,'  R=',0P,G11.5)",
                            {s.iteration, s.ANORM, s.SNORM, s.EPS, s.R});
    }

    // Turns a plane pair between the solver's order (x fastest) and the work file's (y fastest).
    void to_y_fastest(fft::PlaneView u) const { transpose(u, m_.NX, m_.NY); }
    void to_x_fastest(fft::PlaneView u) const { transpose(u, m_.NY, m_.NX); }

    // E at the sheet for one component (x or y): the normal field and the newest iterate, the
    // result to the total field.
    void electric_component(FieldMaps& maps, const NormalElectricField& E0, const IterateSlot& newest,
                            const SheetConductances& sheet, Component c, MapPair pair) {
        GridPlanePair E_planes = grid_plane_pair(m_), U_planes = grid_plane_pair(m_);
        const fft::PlaneView E = E_planes.view();
        const fft::PlaneView U = U_planes.view();
        E0.read(c, E);
        files_.kernel.read_iterate(newest, c, U);
        to_y_fastest(U);
        electric_field(E, U, sheet.S, sheet.Sn, m_.Snorm);
        files_.work.write_total_e(c, E);
        print_pair(maps, pair, E);
    }

    // The factor a of the sheet current (x fastest).
    GridPlane current_factor_of(const SheetConductances& sheet) const {
        GridPlane a = sheet.S, Sn = sheet.Sn;
        const auto NX = static_cast<std::size_t>(m_.NX), NY = static_cast<std::size_t>(m_.NY);
        fft::transpose_in_place(a, NY, NX);
        fft::transpose_in_place(Sn, NY, NX);
        current_factor(a, Sn, m_.Snorm, a);
        return a;
    }

    // The spectrum of the sheet current J_c = a·E0c + S0·R·U_c for one component.
    void store_current_source(RunOperator& op, Component c, const NormalElectricField& E0, const IterateSlot& newest,
                              std::span<const float> a, std::span<const float> R) {
        GridPlanePair J_planes = grid_plane_pair(m_), U_planes = grid_plane_pair(m_);
        const fft::PlaneView J = J_planes.view();
        const fft::PlaneView U = U_planes.view();
        E0.read(c, J);
        to_x_fastest(J);
        files_.kernel.read_iterate(newest, c, U);
        sheet_current(J, U, a, R, m_.Snorm);
        op.store_source(c == Component::x ? fft::Source::x : fft::Source::y, J);
    }

    void store_sheet_current(RunOperator& op, const NormalElectricField& E0, const IterateSlot& newest,
                             const SheetConductances& sheet) {
        const GridPlane a = current_factor_of(sheet);
        GridPlane R = grid_plane(m_);
        files_.kernel.read_contrast(R);
        store_current_source(op, Component::x, E0, newest, a, R);
        store_current_source(op, Component::y, E0, newest, a, R);
    }

    void magnetic_component(RunOperator& op, FieldMaps& maps, const MagneticComponent& c) {
        GridPlanePair T_planes = grid_plane_pair(m_), H_planes = grid_plane_pair(m_);
        const fft::PlaneView T = T_planes.view();
        op.apply(c.units, T);
        to_y_fastest(T);
        const fft::PlaneView H = H_planes.view();
        files_.work.read_normal_h(c.component, H);
        add_anomalous_field(H, T, c.sign);
        files_.work.write_total_h(c.component, H);
        print_pair(maps, c.maps, H);
    }

    const Model& m_;
    const RunConfig& config_;
    const SetUpValues& values_;
    RunFiles& files_;
    Workspace& workspace_;
    Report& report_;
};

}  // namespace

void run_qx_oupt(const Model& m, const RunConfig& config, const SetUpValues& values, RunFiles& files,
                 Workspace& workspace, Report& report) {
    OutputStep(m, config, values, files, workspace, report).run();
}

}  // namespace sheet::engine
