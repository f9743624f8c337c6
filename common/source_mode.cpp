/*
 * Maps a mode word to SourceMode by exact, case-sensitive comparison with the five upper-case
 * names, and tests for the two dipole modes.
 */
#include "common/source_mode.hpp"

namespace sheet {

SourceMode source_mode(std::string_view SYB) {
    if (SYB == "LOCL") return SourceMode::LOCL;
    if (SYB == "RGNL") return SourceMode::RGNL;
    if (SYB == "EDIP") return SourceMode::EDIP;
    if (SYB == "MDIP") return SourceMode::MDIP;
    if (SYB == "TEST") return SourceMode::TEST;
    // Lower-case or blank-padded words such as "locl" or "LOCL " end here.
    return SourceMode::kOther;
}

bool is_dipole_mode(SourceMode SYB) { return SYB == SourceMode::EDIP || SYB == SourceMode::MDIP; }

}  // namespace sheet
