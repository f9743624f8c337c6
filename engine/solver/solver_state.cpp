/*
 * Reads and writes the iteration state record through the work file's store. A format error, a
 * missing record or a failed write each becomes a FatalError that names the work file.
 */
#include "engine/solver/solver_state.hpp"

#include <optional>

#include "common/edit_list.hpp"
#include "common/errors.hpp"

namespace sheet::engine {

namespace {

[[noreturn]] void state_error(const WorkFile& work, const char* what) {
    throw FatalError("<<<  Cannot " + std::string(what) + " the iteration state record of " + work.name + "  >>>");
}

}  // namespace

IterateSlots read_iteration_state(const WorkFile& work) {
    std::optional<IterateSlots> slots;
    try {
        slots = read_iteration_state(work.store());
    } catch (const fmt::FormatReadError&) {
        state_error(work, "read");
    }
    if (!slots) state_error(work, "read");
    return *slots;
}

void write_iteration_state(const WorkFile& work, const IterateSlots& slots, std::size_t length) {
    // Any status other than kOk counts as a failed write.
    if (write_iteration_state(work.store(), slots, length) != RecordStore::kOk) state_error(work, "write");
}

}  // namespace sheet::engine
