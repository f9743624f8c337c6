// The header record of a modelling run: filled from the run at the end of the set-up phase, and
// read back into the run by a restarted run (NBSTEP >= 1), which then computes with the values
// rounded to the digits of the header's edit items.
#pragma once
#include "common/work_header.hpp"
#include "engine/run_state.hpp"

namespace sheet::engine {

WorkHeader make_header(const SheetRun& run);

// Takes every run variable the header carries: the model, SBL and SYB, S0, the FFT scratch
// sizes, the test values and the normal-section values (|Lambda0| and RO_app recomputed from the
// single-precision Lambda0). A header that is not one of this program, or whose grid differs
// from the NX, NY of this run, ends the run with a message.
void restore_from_header(SheetRun& run, const WorkHeader& header);

// Writes the header record to the work file; reads and parses it (a work file without a
// readable header ends the run).
void write_header(SheetRun& run);
WorkHeader read_header(SheetRun& run);

}  // namespace sheet::engine
