// The console dialogue of the modelling program: the banner, the mesh question with its limits,
// and the run dialogue (files, source mode, first step, iteration limits).
#pragma once
#include <string>
#include <string_view>

#include "common/console.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// The banner line and the notice line under it.
void write_banner(Console& console);

struct Mesh {
    int NX = 0;
    int NY = 0;
};

// Asks for NX, NY and checks them (check_mesh).
Mesh ask_mesh(Console& console);

// The grid rules of the library (core::check_grid_size; a grid above NXY_MAX after the line with
// both sizes), then the work file's: NX*NY a multiple of 512, refused after the line of
// work_file_grid_note. Each failure ends the program with its message.
void check_mesh(Console& console, int NX, int NY);

// Why a work file cannot hold NX × NY, and the nearest grids it can hold.
std::string work_file_grid_note(int NX, int NY);

// Print file (opened here), deck, work-file and kernel-file names; the two store names get
// their default extensions.
void ask_file_names(SheetRun& run);

// The SBL and SYB of one answer line: its first four characters and the next four, with exactly
// the lower-case modes folded to upper case.
struct ModeAnswer {
    std::string SBL;
    std::string SYB;
};
ModeAnswer parse_mode_answer(std::string_view line);

// The mode question.
void ask_mode(SheetRun& run);

// The NBSTEP question; a step outside -1..3 ends the program (step_number_error).
void ask_first_step(SheetRun& run);

// Writes the step-number error and ends the program (a FatalError without a further message).
[[noreturn]] void step_number_error(Console& console);

// Opens the work file and the kernel file through the store: the work file as an existing file
// for "RGNL" or NBSTEP >= 1, otherwise created; the kernel file created for NBSTEP = 0,
// otherwise opened as an existing file. A file that cannot be opened ends the run.
// A new model (NBSTEP <= 0) first opens its deck (run.deck), so that a mistyped deck name ends
// the run before an earlier run's files are re-created, and a work or kernel file that is the
// deck itself is refused before it is opened.
void open_run_files(SheetRun& run);

// The EPS0 and IT_MAX question.
void ask_iteration_limits(SheetRun& run);

}  // namespace sheet::engine
