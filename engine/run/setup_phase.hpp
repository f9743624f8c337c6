// The set-up phase of a new run (NBSTEP <= 0) and the restart of a run from its work file
// (NBSTEP >= 1).
#pragma once
#include "common/work_header.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// Status "  -1"; model input; the title echo; contrast and S0 (kernel unit 1); the normal
// section; the FFT scratch check; the period block, layer table and file sizes on the screen;
// the S0(x,y) map; the header record; the points and dipole tables; the kernel step when
// NBSTEP = 0; status "   0".
void run_setup_phase(SheetRun& run);

// The memory plan of the run's grid and first step against the free memory: a run the machine
// cannot hold ends here, before its work and kernel files are opened (check_memory).
void check_run_memory(const SheetRun& run, int NX, int NY);

// Takes the run variables from the header record and writes the period block and the file
// sizes to the screen. SBL and SYB become the stored ones.
void restart_run(SheetRun& run, const WorkHeader& header);

}  // namespace sheet::engine
