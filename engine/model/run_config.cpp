/*
 * Maps the mode words onto the run's enums and keeps the words for the header record.
 */
#include "engine/model/run_config.hpp"

namespace sheet::engine {

StartMode start_mode(std::string_view SBL) {
    if (SBL == "INTL") return StartMode::INTL;
    if (SBL == "EXTL") return StartMode::EXTL;
    return StartMode::kOther;
}

void RunConfig::set_modes(std::string_view SBL_word, std::string_view SYB_word) {
    SBL_text = std::string(SBL_word);
    SYB_text = std::string(SYB_word);
    SBL = start_mode(SBL_text);
    SYB = source_mode(SYB_text);
}

// The text is reset together with the mode, so the header record agrees with the forced INTL.
void RunConfig::start_from_zero() {
    SBL = StartMode::INTL;
    SBL_text = "INTL";
}

}  // namespace sheet::engine
