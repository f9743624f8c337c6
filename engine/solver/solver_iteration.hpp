// The iterate slots of the iteration state record: the slots of step 1 and their rotation after
// each closing pass. Pure bookkeeping on plain values; the passes' norms are assessed in
// engine/solve/pass_assessment.hpp.
#pragma once
#include "common/work_file.hpp"
#include "common/work_header.hpp"
#include "engine/solve/pass_assessment.hpp"

namespace sheet::engine {

// The state record written by QX_ITR0: the slots (6, 8, −1), (10, 12, −2), (14, 16, −3), each
// with ANORM = SNORM = ANORM of the initial approximation, EPS = 1 and R = 0.
IterateSlots initial_slots(const KernelFilePlan& kernel, float ANORM);

// The slots after a pass that wrote its iterate to the units of the oldest slot: the new newest
// slot takes those units and the pass's values; the newest and the middle slot move down by one.
IterateSlots rotate_slots(const IterateSlots& slots, const PassOutcome& pass);

}  // namespace sheet::engine
