// Steps 1 to 3 of a modelling run as the driver runs them.
#pragma once
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// True when the status word reads as the text of 0: the set-up phase finished.
bool set_up_finished(SheetRun& run);
// True when the status word reads as the text of -1: a set-up phase started and did not finish.
bool set_up_started_only(SheetRun& run);

// Step 1: when the status word reads as the text of 0, prepares the sources by SYB, clears the
// iterate slots for SBL = "INTL", runs QX_ITR0 and writes the status 1. Returns false, having
// done nothing, when the status word is anything else (the driver then returns to the mode
// question).
bool run_step1(SheetRun& run);

// Step 2: a status word below 1 ends the run with the step-number error; otherwise QX_ITER and
// the status 2.
void run_step2(SheetRun& run);

// Step 3: the report head, QX_OUPT, the status "   3", and the files closed.
void run_step3(SheetRun& run);

// The plane-wave normal field of SYB = "LOCL" in its five work-file records.
void write_plane_wave_source(SheetRun& run);

// Zero planes in the three iterate slots of the kernel file.
void clear_iterate_slots(SheetRun& run);

}  // namespace sheet::engine
