// The error reports of the field output program. Errors of the main dialogue and errors found
// while the work file is processed carry different prefixes; the message itself is a
// 32-character field. An error ends the run: the files are closed and the program exits with a
// non-zero status, so that a script sees the failure.
#pragma once
#include <string_view>

#include "common/work_reader.hpp"

namespace sheet::fieldmap {

enum class ErrorSource {
    Dialogue,  // " <<< QX_FIELD_Program  Error :  "
    Routine,   // " <<< QXFIELD Routine  Error  :  "
};

namespace message {
inline constexpr std::string_view kUnknownProgram = "Unknown Modelin Program         ";
inline constexpr std::string_view kGridTooLarge = "Modeling Num.Grid is too large  ";
inline constexpr std::string_view kUnknownOutputOption = "Unknown Output Option           ";
inline constexpr std::string_view kUnknownScaling = "Unknown Dynamic Scaling Option  ";
inline constexpr std::string_view kStepNotExecuted = "QXPROG OutPut Step not executed ";
inline constexpr std::string_view kWrongColumns = "Wrong  Definition of  X(I)      ";
inline constexpr std::string_view kWrongRows = "Wrong  Definition of  Y(J)      ";
inline constexpr std::string_view kOneCell = "Wrong  Definition of  X(I),Y(J) ";
// A work file that cannot be opened, ends before a block that is read, or whose header holds
// values no modeling run writes: the run ends with a message instead of reading garbage.
inline constexpr std::string_view kCannotOpen = "WorkFile can not be opened      ";
inline constexpr std::string_view kTruncated = "WorkFile is too short or damaged";
inline constexpr std::string_view kDamagedHeader = "WorkFile Header is damaged      ";
// A work file whose planes hold NaN or infinity: no map or data of such values is written.
inline constexpr std::string_view kNotFinite = "WorkFile holds NaN or Infinity  ";
// The print or plotting-data file could not be written whole (a full disk, say).
inline constexpr std::string_view kWriteFailed = "Output File can not be written  ";
// The print or plotting-data file named after the work file: refused before anything is written.
inline constexpr std::string_view kOutputIsWorkFile = "Output File is the WorkFile     ";
}  // namespace message

// Ends the run with the prefixed message, written with (2/,A). `report` (lines written before
// it, with their line ends) is optional.
[[noreturn]] void fail(ErrorSource source, std::string_view message, std::string_view report = {});

// Ends the run with the message of the reader's fault: a file cut short, a damaged header, a
// grid too large, a foreign creator, an incomplete run, NaN or infinity in a plane.
[[noreturn]] void fail_work_file(ErrorSource source, const WorkFileError& error);

}  // namespace sheet::fieldmap
