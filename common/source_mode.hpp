// How a modelling run is excited, SYB: the one name of the mode for the engine that runs it and
// for the programs that read its work file.
#pragma once
#include <string_view>

namespace sheet {

// SYB: the plane wave over the model (LOCL), a regional field already in the work file (RGNL),
// electric or magnetic dipoles (EDIP, MDIP) or the closed-form test model (TEST). Any other word
// is kOther, which model input refuses.
enum class SourceMode { LOCL, RGNL, EDIP, MDIP, TEST, kOther };

// The mode a word names: the upper-case word exactly, anything else kOther.
SourceMode source_mode(std::string_view SYB);

// The dipole modes, whose sources are lists of dipoles in the model deck.
bool is_dipole_mode(SourceMode SYB);

}  // namespace sheet
