// The iteration state record of a run's work file (records 4-5): the three iterate slots.
#pragma once
#include <cstddef>

#include "common/work_header.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// The slots, newest first. A record that cannot be read or does not hold the slots ends the run
// with a message naming the work file.
IterateSlots read_iteration_state(SheetRun& run);

// Writes the slots as a text of `length` characters (kIterationStateLong or kIterationStateShort).
void write_iteration_state(SheetRun& run, const IterateSlots& slots, std::size_t length);

}  // namespace sheet::engine
