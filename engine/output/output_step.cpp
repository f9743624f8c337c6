#include "engine/output/output_step.hpp"

#include <algorithm>
#include <array>

#include "common/char_map.hpp"
#include "engine/solve/field_synthesis.hpp"
#include "engine/solver/solver_iteration.hpp"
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

// The maps of the magnetic components, in the order of kMagneticComponents.
constexpr std::array<MapPair, 3> kMagneticMaps{{
    {4, "Re_Hx(x,y,zR)   ", "Im_Hx(x,y,zR)   "},
    {6, "Re_Hy(x,y,zR)   ", "Im_Hy(x,y,zR)   "},
    {8, "Re_Hz(x,y,zR)   ", "Im_Hz(x,y,zR)   "},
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

        const NormalElectricField normal(m_, config_, files_.work, workspace_);
        GridPlanePair E0x(grid_.NXY()), E0y(grid_.NXY());
        normal.read(Component::x, E0x.view());
        normal.read(Component::y, E0y.view());
        const KrylovVector U = newest_iterate(newest);
        electric_component(maps, E0x.view(), U, sheet, Component::x, {0, "Re_Ex(x,y,z0)   ", "Im_Ex(x,y,z0)   "});
        electric_component(maps, E0y.view(), U, sheet, Component::y, {2, "Re_Ey(x,y,z0)   ", "Im_Ey(x,y,z0)   "});

        Convolution op = workspace_.convolution(files_.spectra());
        store_sheet_current(op, grid_, E0x.view(), E0y.view(), U, sheet.S, sheet.Sn, contrast());
        for (std::size_t k = 0; k < kMagneticComponents.size(); ++k)
            magnetic_component(op, maps, kMagneticComponents[k], kMagneticMaps[k]);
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

    KrylovVector newest_iterate(const IterateSlot& newest) {
        KrylovVector U = solver_vector(grid_.NXY());
        for (const Component c : {Component::x, Component::y})
            files_.kernel.read_iterate(newest, c, component(U, c, grid_.NXY()));
        return U;
    }

    GridPlane contrast() {
        GridPlane R = grid_plane(m_);
        files_.kernel.read_contrast(R);
        return R;
    }

    // E at the sheet for one component (x or y), to the total field.
    void electric_component(FieldMaps& maps, fft::ConstPlaneView E0, const KrylovVector& U,
                            const SheetConductances& sheet, Component c, MapPair pair) {
        const GridPlanePair E = total_electric_field(grid_, E0, component(U, c, grid_.NXY()), sheet.S, sheet.Sn);
        files_.work.write_total_e(c, E.view());
        print_pair(maps, pair, E.view());
    }

    void magnetic_component(Convolution& op, FieldMaps& maps, const MagneticComponent& c, MapPair pair) {
        GridPlanePair H0(grid_.NXY());
        files_.work.read_normal_h(c.component, H0.view());
        const GridPlanePair H = total_magnetic_field(op, grid_, c, H0.view());
        files_.work.write_total_h(c.component, H.view());
        print_pair(maps, pair, H.view());
    }

    const Model& m_;
    const RunConfig& config_;
    const SetUpValues& values_;
    RunFiles& files_;
    Workspace& workspace_;
    Report& report_;
    IterationGrid grid_{m_.NX, m_.NY, m_.DX, m_.DY, m_.Snorm};
};

}  // namespace

void run_output_step(const Model& m, const RunConfig& config, const SetUpValues& values, RunFiles& files,
                 Workspace& workspace, Report& report) {
    OutputStep(m, config, values, files, workspace, report).run();
}

}  // namespace sheet::engine
