// Steps 1 to 3 of a modelling run as the driver runs them (the driver decides from the status
// word which of them run): each stage of the solver and output libraries with what the run adds
// around it, under the stage's own name.
#pragma once
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// Step 1: prepares the sources by SYB, clears the iterate slots for SBL = "INTL", runs the
// initial approximation step (QX_ITR0) and writes the status 1.
void run_initial_approximation_step(SheetRun& run);

// Step 2: the iteration step (QX_ITER) and the status 2.
void run_iteration_step(SheetRun& run);

// Step 3: the report head, the output step (QX_OUPT), the status "   3", and the files closed.
void run_output_step(SheetRun& run);

// Zero planes in the three iterate slots of the kernel file.
void clear_iterate_slots(SheetRun& run);

}  // namespace sheet::engine
