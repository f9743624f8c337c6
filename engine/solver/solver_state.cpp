#include "engine/solver/solver_state.hpp"

#include <optional>

#include "common/edit_list.hpp"
#include "common/errors.hpp"

namespace sheet::engine {

namespace {

[[noreturn]] void state_error(const SheetRun& run, const char* what) {
    throw FatalError("<<<  Cannot " + std::string(what) + " the iteration state record of " + run.workFileName +
                     "  >>>");
}

}  // namespace

IterateSlots read_iteration_state(SheetRun& run) {
    std::optional<IterateSlots> slots;
    try {
        slots = readIterationState(run.work());
    } catch (const fmt::FormatReadError&) {
        state_error(run, "read");
    }
    if (!slots) state_error(run, "read");
    return *slots;
}

void write_iteration_state(SheetRun& run, const IterateSlots& slots, std::size_t length) {
    if (writeIterationState(run.work(), slots, length) != RecordStore::kOk) state_error(run, "write");
}

}  // namespace sheet::engine
