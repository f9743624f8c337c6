// The header record of a modelling run: filled from the run at the end of the set-up phase, and
// read back into the run by a restarted run (NBSTEP >= 1), which then computes with the values
// rounded to the digits of the header's edit items.
#pragma once
#include <optional>

#include "common/work_header.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine {

WorkHeader make_header(const Model& m, const RunConfig& config, const SetUpValues& values);

// Takes every run variable the header carries: the model, SBL and SYB, S0, the FFT scratch
// sizes, the test values and the normal-section values (|Lambda0| and RO_app recomputed from the
// single-precision Lambda0). A header whose grid differs from the NX, NY of this run, or that the
// work-file reader finds damaged or implausible (check_work_head, check_work_header), ends the run
// with a message.
void restore_from_header(SheetRun& run, const WorkHeader& header);

// Writes the header record to the work file (a failed write ends the run).
void write_header(const Model& m, const RunConfig& config, const SetUpValues& values, const WorkFile& work);
// Reads and parses the header record; nothing when the work file holds no readable header of
// this program (a set-up that never reached it, or another kind of file).
std::optional<WorkHeader> read_header(const WorkFile& work);
// Ends the run: the work file holds no header record to restart from.
[[noreturn]] void no_header_error(const WorkFile& work);

}  // namespace sheet::engine
