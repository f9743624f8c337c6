/*
 * Runs the set-up phase of a new run and restarts an existing one. run_setup_phase marks the work
 * file "  -1" and reads the model from the deck. It then derives the contrast and S0, the normal
 * section and the FFT scratch sizes into run.set_up, shows them and writes the header record. For
 * NBSTEP 0 it also runs the kernel step, and it ends with "   0". The header must come after every
 * value it carries has been computed. restart_run instead takes those values from a header and
 * shows only the period block and file sizes.
 */
#include "engine/run/setup_phase.hpp"

#include "common/char_map.hpp"
#include "common/text_input.hpp"
#include "engine/files/kernel_fingerprint.hpp"
#include "engine/files/memory_plan.hpp"
#include "engine/model/contrast.hpp"
#include "engine/model/model_input.hpp"
#include "engine/model/model_tables.hpp"
#include "engine/model/period_block.hpp"
#include "engine/run/run_header.hpp"
#include "engine/run/status_word.hpp"
#include "engine/solver/kernel_step.hpp"
#include "engine/sources/test_mode.hpp"

namespace sheet::engine {

namespace {

void show(SheetRun& run, const std::string& text) {
    run.console.screen() << text;
    run.console.screen().flush();
}

// The deck was opened by the dialogue, before the outputs were created.
void read_model(SheetRun& run) {
    TextInput deck(run.deck, "model deck");
    // The model input starts from the run's current model, the grid set after the mesh question,
    // and returns the whole model; the deck is closed because it is read only once.
    run.set_model(run_model_input(run.model, run.config, run.files.work, run.console, deck));
    run.deck.close();
}

// S0 and RATIO from the sheet conductance; the contrast against the normal conductance (x
// fastest) goes to kernel unit 1.
void prepare_sheet_contrast(SheetRun& run) {
    // S receives the sheet conductance from the work file; transposed receives the contrast
    // written to the kernel file.
    GridPlane S = grid_plane(run), transposed = grid_plane(run);
    run.files.work.read_conductance(S);
    // Positivity is checked before the contrast is formed from S.
    require_positive_conductance(S, run.model.NX, run.model.NY);
    const ContrastScale scale = prepare_contrast(S, transposed, run.model.NX, run.model.NY, run.model.Snorm);
    run.set_up.S0 = scale.S0;
    run.set_up.RATIO = scale.RATIO;
    // A reused kernel file is checked before this run writes to it.
    if (run.config.NBSTEP == -1) check_reused_kernel_file(run.model, run.files.kernel, run.console);
    run.files.kernel.write_contrast(transposed);
    run.console.write("(2/,' S0=',1P,E13.6,'      RATIO=',E13.6)", {run.set_up.S0, run.set_up.RATIO});
}

void compute_normal_section(SheetRun& run) {
    const Model& m = run.model;
    run.set_up.normal = hankel::normal_response(m.T, {m.NLAYER, m.DZ, m.SIGMA});
}

// The scratch sizes of the run's transform, each checked to fit a grid plane.
void check_fft_scratch_sizes(SheetRun& run) {
    const fft::FftScratchCheck s =
        fft::check_fft_scratch({run.model.NX, run.model.NY}, run.workspace.fft_plan().scratch_sizes());
    // The three sizes go into set_up so that the header record carries them to a restart.
    run.set_up.fft_scratch = {s.s1, s.s2, s.s3};
}

void show_file_sizes(SheetRun& run) {
    const std::int32_t index = run.files.work.plan().index_file_size;
    const std::int32_t contiguous = run.files.work.plan().contiguous_file_size;
    std::string list = "(2/,' <<<  The index file size:',INDEX,'      The contiguous file size:',CONTIGUOUS,'  >>>')";
    // I5 each, wider for the sizes of a large grid.
    list.replace(list.find("INDEX"), 5, fmt::integer_edit(index, 5));
    list.replace(list.find("CONTIGUOUS"), 10, fmt::integer_edit(contiguous, 5));
    run.console.write(list, {index, contiguous});
}

void show_conductance_map(SheetRun& run) {
    GridPlane S = grid_plane(run);
    run.files.work.read_conductance(S);
    float scale = run.model.SMLT;
    PRINT_MAP(1, run.model.NX, run.model.NY, "S0(x,y)         ", S, scale, run.screen_window, run.console.screen(),
              MapLayout::Modelling);
    run.console.screen().flush();
}

void show_point_and_dipole_tables(SheetRun& run) {
    const Model& m = run.model;
    if (m.NPOINT != 0) show(run, points_table(m));
    if (run.config.SYB == SourceMode::EDIP) show(run, electric_dipole_table(m));
    if (run.config.SYB == SourceMode::MDIP) show(run, magnetic_dipole_table(m) + receiver_level_line(m));
}

}  // namespace

void run_setup_phase(SheetRun& run) {
    // The status is written before anything is read, so a set-up that fails part way leaves "  -1"
    // in the work file.
    write_status_text(run.files.work, -1);
    read_model(run);
    run.console.write("(3/,A,2/)", {run.model.title});
    if (run.config.SYB == SourceMode::TEST) run_test_setup_hook(run.model, run.set_up, run.files.work);
    prepare_sheet_contrast(run);
    compute_normal_section(run);
    check_fft_scratch_sizes(run);
    show(run, period_block_letter(run.model, run.set_up.normal) + layer_table(run.model));
    show_file_sizes(run);
    show_conductance_map(run);
    // S0, the normal section and the scratch sizes are already in set_up here, and the kernel step
    // has not yet run.
    write_header(run.model, run.config, run.set_up, run.files.work);
    show_point_and_dipole_tables(run);
    // With NBSTEP -1, no kernel step runs; the existing kernel file was checked in
    // prepare_sheet_contrast.
    if (run.config.NBSTEP == 0) run_kernel_step(run.model, run.files, run.workspace, run.console);
    write_status_text(run.files.work, 0);
}

void check_run_memory(const SheetRun& run, int NX, int NY) {
    // The kernel step counts when NBSTEP <= 0 and the iterates when NBSTEP <= 2; NBSTEP 3 counts
    // neither.
    const RunParts parts{.kernel_step = run.config.NBSTEP <= 0, .iterates = run.config.NBSTEP <= 2};
    check_memory(memory_plan(NX, NY, parts), NX, NY, free_memory());
}

void restart_run(SheetRun& run, const WorkHeader& header) {
    // The restore comes first so that the period block shows the restored model and normal
    // section.
    restore_from_header(run, header);
    show(run, period_block_letter(run.model, run.set_up.normal));
    show_file_sizes(run);
}

}  // namespace sheet::engine
