/*
 * Bookkeeping of the three iterate slots, which are set up before the first pass and rotated after
 * each stored pass.
 */
#include "engine/solver/solver_iteration.hpp"

namespace sheet::engine {

IterateSlots initial_slots(const KernelFilePlan& kernel, float ANORM) {
    IterateSlots slots;
    // Slot k takes unit pair k and the iteration number −(k + 1), giving −1, −2, −3.
    for (int k = 0; k < 3; ++k) slots[k] = {kernel.slot_x[k], kernel.slot_y[k], -(k + 1), ANORM, ANORM, 1.0f, 0.0f};
    return slots;
}

IterateSlots rotate_slots(const IterateSlots& slots, const PassOutcome& pass) {
    // The oldest slot's units are reused, and its old values drop out.
    const IterateSlot newest{slots[2].plane_x, slots[2].plane_y, pass.IT, pass.ANORM, pass.SNORM, pass.EPS, pass.R};
    return {newest, slots[0], slots[1]};
}

}  // namespace sheet::engine
