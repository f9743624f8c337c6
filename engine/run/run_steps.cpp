#include "engine/run/run_steps.hpp"

#include "engine/sources/edip_sources.hpp"
#include "engine/sources/mdip_sources.hpp"
#include "engine/sources/plane_wave_source.hpp"
#include "engine/model/model_tables.hpp"
#include "engine/output/output_step.hpp"
#include "engine/model/period_block.hpp"
#include "engine/solver/solver_steps.hpp"
#include "engine/run/status_word.hpp"
#include "engine/sources/test_mode.hpp"

namespace sheet::engine {

namespace {

void prepare_sources(SheetRun& run) {
    switch (run.config.SYB) {
    case SourceMode::LOCL: write_plane_wave_source(run); return;
    case SourceMode::MDIP: run_mdip_sources(run); return;
    case SourceMode::EDIP: run_edip_sources(run); return;
    case SourceMode::TEST: run_test_excitation_hook(run); return;
    case SourceMode::RGNL:  // the source records are in the work file already
    case SourceMode::kOther: return;
    }
}

void write_report_head(SheetRun& run) {
    const Model& m = run.model;
    std::ostream& out = run.print.out();
    const bool letter = m.polarizationId == 'X' || m.polarizationId == 'Y';
    out << (letter ? period_block_letter(m, run.normal) : period_block_angle(m, run.normal));
    run.print.write("(' ',10X,'Dx=',1P,E13.5,'     Dy=',E13.5,2/)", {m.DX, m.DY});
    out << layer_table_with_gap(m);
    if (m.NPOINT != 0) out << points_table(m);
    if (run.config.SYB == SourceMode::EDIP) out << electric_dipole_table(m);
    if (run.config.SYB == SourceMode::MDIP) out << magnetic_dipole_table(m);
    out.flush();
}

}  // namespace

void clear_iterate_slots(SheetRun& run) {
    const GridPlane zero(static_cast<std::size_t>(run.model.NXY), 0.0f);
    const KernelFilePlan& k = run.plan.kernel;
    PlaneFile units = run.kernelUnits();
    for (int slot = 0; slot < 3; ++slot) {
        units.write(k.slotX[slot], zero, zero);
        units.write(k.slotY[slot], zero, zero);
    }
}

void run_step1(SheetRun& run) {
    prepare_sources(run);
    if (run.config.SBL == StartMode::INTL) clear_iterate_slots(run);
    run_qx_itr0(run);
    write_status_integer(run, 1);
}

void run_step2(SheetRun& run) {
    run_qx_iter(run);
    write_status_integer(run, 2);
}

void run_step3(SheetRun& run) {
    write_report_head(run);
    run_qx_oupt(run);
    write_status_text(run, 3);
    run.print.close();
    run.work().close();
    run.kernel().close();
}

}  // namespace sheet::engine
