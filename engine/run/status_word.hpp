// Writing the status word of the work file: the last completed step of the run. A status word
// that cannot be written ends the run (a later run would trust a stale one).
#pragma once
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// "  -1", "   0" or "   3": the step written with (I4).
void write_status_text(SheetRun& run, int step);
// 1 or 2: a 4-byte integer.
void write_status_integer(SheetRun& run, int step);

}  // namespace sheet::engine
