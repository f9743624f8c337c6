#include "engine/run/run_steps.hpp"

#include <algorithm>

#include "engine/run/dialogue.hpp"
#include "engine/sources/edip_sources.hpp"
#include "engine/sources/mdip_sources.hpp"
#include "engine/model/model_tables.hpp"
#include "engine/output/output_step.hpp"
#include "engine/model/period_block.hpp"
#include "engine/solver/solver_steps.hpp"
#include "engine/run/status_word.hpp"
#include "engine/sources/test_mode.hpp"

namespace sheet::engine {

namespace {

void fill(std::span<float> plane, float value) { std::fill(plane.begin(), plane.end(), value); }

// Writes a uniform complex plane (re, im) to a work-file record.
void write_uniform(SheetRun& run, std::int32_t record, std::complex<float> value) {
    std::span<float> re = run.pools.C(1);
    std::span<float> im = run.pools.C(2);
    fill(re, value.real());
    fill(im, value.imag());
    run.workPlanes().write(record, re, im);
}

void prepare_sources(SheetRun& run) {
    const std::string& SYB = run.params.SYB;
    if (SYB == "LOCL") write_plane_wave_source(run);
    else if (SYB == "MDIP") run_mdip_sources(run);
    else if (SYB == "EDIP") run_edip_sources(run);
    else if (SYB == "TEST") run_test_excitation_hook(run);
    // "RGNL": the source records are in the work file already.
}

void write_report_head(SheetRun& run) {
    const ModelValues& m = run.model;
    std::ostream& out = run.print.out();
    const bool letter = m.polarizationId == 'X' || m.polarizationId == 'Y';
    out << (letter ? period_block_letter(m, run.normal) : period_block_angle(m, run.normal));
    run.print.write("(' ',10X,'Dx=',1P,E13.5,'     Dy=',E13.5,2/)", {m.DX, m.DY});
    out << layer_table_with_gap(m);
    if (m.NPOINT != 0) out << points_table(m);
    if (run.params.SYB == "EDIP") out << electric_dipole_table(m);
    if (run.params.SYB == "MDIP") out << magnetic_dipole_table(m);
    out.flush();
}

}  // namespace

void write_plane_wave_source(SheetRun& run) {
    const WorkFilePlan& plan = run.plan.work;
    const hankel::PlaneWaveNormalField f = hankel::plane_wave_normal_field(
        run.normal.re_z, run.normal.im_z, run.model.Snorm, run.model.polarizationAngle);
    write_uniform(run, plan.normalHx, {f.h0x, 0.0f});
    write_uniform(run, plan.normalHy, {f.h0y, 0.0f});
    write_uniform(run, plan.normalHz, {0.0f, 0.0f});
    write_uniform(run, plan.sourceX, f.e0x);
    write_uniform(run, plan.sourceY, f.e0y);
}

void clear_iterate_slots(SheetRun& run) {
    std::span<float> zero = run.pools.C(1);
    fill(zero, 0.0f);
    const KernelFilePlan& k = run.plan.kernel;
    PlaneFile units = run.kernelUnits();
    for (int slot = 0; slot < 3; ++slot) {
        units.write(k.slotX[slot], zero, zero);
        units.write(k.slotY[slot], zero, zero);
    }
}

bool set_up_finished(SheetRun& run) {
    const std::optional<int> status = readStatusText(run.work());
    return status && *status == 0;
}

bool set_up_started_only(SheetRun& run) {
    const std::optional<int> status = readStatusText(run.work());
    return status && *status == -1;
}

bool run_step1(SheetRun& run) {
    if (!set_up_finished(run)) return false;
    prepare_sources(run);
    if (run.params.SBL == "INTL") clear_iterate_slots(run);
    run_qx_itr0(run);
    write_status_integer(run, 1);
    return true;
}

void run_step2(SheetRun& run) {
    const std::optional<std::int32_t> status = readStatusInteger(run.work());
    if (!status || *status < 1) step_number_error(run.console);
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
