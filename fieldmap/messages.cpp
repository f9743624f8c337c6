/*
 * Turns a fatal error into the text of a FatalError and throws it. Any report lines come first.
 * Then, after two empty lines from (2/,A), comes the source's prefix and the message in a
 * 32-character field. fail_work_file maps each reader fault to its message and hands it to fail.
 */
#include "fieldmap/messages.hpp"

#include <string>

#include "common/edit_list.hpp"
#include "common/errors.hpp"

namespace sheet::fieldmap {

namespace {
constexpr std::size_t kMessageWidth = 32;
constexpr std::string_view kDialoguePrefix = " <<< QX_FIELD_Program  Error :  ";
constexpr std::string_view kRoutinePrefix = " <<< QXFIELD Routine  Error  :  ";
}  // namespace

void fail(ErrorSource source, std::string_view message, std::string_view report) {
    // Static, so the edit list is parsed on the first call only.
    static const fmt::EditList list("(2/,A)");
    const std::string_view prefix = source == ErrorSource::Dialogue ? kDialoguePrefix : kRoutinePrefix;
    std::string text = std::string(report) + list.write({std::string(prefix) + fmt::field(message, kMessageWidth)});
    text.pop_back();  // the program's main ends the message's last line
    throw FatalError(text);
}

void fail_work_file(ErrorSource source, const WorkFileError& error) {
    // fail never returns, so no case needs a break; a fault value outside these cases reaches the
    // call after the switch.
    switch (error.fault()) {
        case WorkFault::CannotOpen:
        case WorkFault::Truncated:
            fail(source, message::kTruncated);
        case WorkFault::NotComplete:
            fail(source, message::kStepNotExecuted);
        case WorkFault::Damaged:
            fail(source, message::kDamagedHeader);
        case WorkFault::GridTooLarge:
            fail(source, message::kGridTooLarge);
        case WorkFault::UnknownCreator:
            fail(source, message::kUnknownProgram);
        case WorkFault::NotFinite:
            fail(source, message::kNotFinite);
    }
    fail(source, message::kTruncated);
}

}  // namespace sheet::fieldmap
