/*
 * Runs steps 1 to 3 of a modelling run on a SheetRun, wrapping each solver or output stage in the
 * run's own work. Each step hands the model, configuration, files and workspace to the stage of
 * the same name. It then writes its status word, so the work file records a step only after its
 * stage has returned. Step 3 closes the report and both files, so it must come last.
 */
#include "engine/run/run_steps.hpp"

#include "engine/model/model_tables.hpp"
#include "engine/model/period_block.hpp"
#include "engine/output/output_step.hpp"
#include "engine/run/status_word.hpp"
#include "engine/solver/solver_steps.hpp"
#include "engine/sources/edip_sources.hpp"
#include "engine/sources/mdip_sources.hpp"
#include "engine/sources/plane_wave_source.hpp"
#include "engine/sources/test_mode.hpp"

namespace sheet::engine {

namespace {

void prepare_sources(SheetRun& run) {
    // LOCL writes the plane-wave source from the set-up values, MDIP and EDIP compute dipole
    // sources with the workspace, TEST calls the test hook, and RGNL and kOther write nothing.
    switch (run.config.SYB) {
        case SourceMode::LOCL:
            write_plane_wave_source(run.model, run.set_up, run.files.work);
            return;
        case SourceMode::MDIP:
            run_mdip_sources(run.model, run.files.work, run.workspace);
            return;
        case SourceMode::EDIP:
            run_edip_sources(run.model, run.files.work, run.workspace);
            return;
        case SourceMode::TEST:
            run_test_excitation_hook(run.model, run.set_up, run.files.work);
            return;
        case SourceMode::RGNL:  // the source records are in the work file already
        case SourceMode::kOther:
            return;
    }
}

void write_report_head(SheetRun& run) {
    const Model& m = run.model;
    std::ostream& out = run.report.print.out();
    // Polarization X or Y takes the letter form of the period block; any other id takes the angle
    // form.
    const bool letter = m.polarization_id == 'X' || m.polarization_id == 'Y';
    out << (letter ? period_block_letter(m, run.set_up.normal) : period_block_angle(m, run.set_up.normal));
    run.report.print.write("(' ',10X,'Dx=',1P,E13.5,'     Dy=',E13.5,2/)", {m.DX, m.DY});
    out << layer_table_with_gap(m);
    if (m.NPOINT != 0) out << points_table(m);
    if (run.config.SYB == SourceMode::EDIP) out << electric_dipole_table(m);
    if (run.config.SYB == SourceMode::MDIP) out << magnetic_dipole_table(m);
    out.flush();
}

}  // namespace

void clear_iterate_slots(SheetRun& run) {
    // NXY, the number of cells of a plane, sets the size of each cleared slot.
    run.files.kernel.clear_iterate_slots(static_cast<std::size_t>(run.model.NXY));
}

void run_initial_approximation_step(SheetRun& run) {
    prepare_sources(run);
    // Only INTL starts from zero iterates; any other start mode leaves the kernel file's iterates
    // as they are.
    if (run.config.SBL == StartMode::INTL) clear_iterate_slots(run);
    run_initial_approximation_step(run.model, run.config, run.files, run.workspace, run.console);
    // If the stage throws, this line is not reached, so the status keeps the previous step.
    write_status_integer(run.files.work, 1);
}

void run_iteration_step(SheetRun& run) {
    run_iteration_step(run.model, run.config, run.files, run.workspace, run.console);
    write_status_integer(run.files.work, 2);
}

void run_output_step(SheetRun& run) {
    write_report_head(run);
    run.console.write("(3/,A)", {"   <<<   QX_OUPT   >>>"});
    run_output_step(run.model, run.config, run.set_up, run.files, run.workspace, run.report);
    // Step 3's status is written as text, unlike the integer statuses 1 and 2, and before the
    // files are closed.
    write_status_text(run.files.work, 3);
    run.report.print.close();
    run.files.work.store().close();
    run.files.kernel.store().close();
}

}  // namespace sheet::engine
