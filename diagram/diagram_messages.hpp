// The messages that end the diagram program, each one whole screen line.
#pragma once
#include <string_view>

namespace sheet::diagram::message {

inline constexpr std::string_view kNotExecuted = "<<<  ERROR  : output step was not executed  >>>";
inline constexpr std::string_view kWrongFiles = "<<<  Wrong  Input Files  >>>";
inline constexpr std::string_view kWrongPolarization = "<<<  Wrong  Input File polarization  >>>";
inline constexpr std::string_view kWrongPointCount = "<<<  Wrong  Number  of  points  >>>";
inline constexpr std::string_view kWrongIDiag = "<<<  Wrong  IDiag  value  >>>";
inline constexpr std::string_view kWrongJDiag = "<<<  Wrong  JDiag  value  >>>";
inline constexpr std::string_view kWrongBasePoint = "<<<  Wrong Definition of the Base Point  >>>";
inline constexpr std::string_view kUnknownProgram = "<<<  The file was cteated by an unknown Program  >>>";

// Work files that are not what their status word promises: the records run out before a block
// that the report needs, or the header or the iteration state record do not hold their items.
inline constexpr std::string_view kIncomplete = "<<<  ERROR  : the work file is incomplete  >>>";
inline constexpr std::string_view kNotWorkFile = "<<<  ERROR  : not a work file  >>>";
// A work file whose planes hold NaN or infinity: no table of such values is printed.
inline constexpr std::string_view kNotFinite = "<<<  ERROR  : the work file holds NaN or infinity  >>>";
// An input file (a work file or the point file) that is the print file of the run.
inline constexpr std::string_view kIsPrintFile = "<<<  ERROR  : this file is the print file  >>>";
// An option answer that is not a hexadecimal number of at most 8 digits.
inline constexpr std::string_view kWrongOptionWord = "<<<  Wrong  option  word  >>>";

}  // namespace sheet::diagram::message
