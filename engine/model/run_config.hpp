// The answers of the run dialogue as a value: the file names, the start mode SBL, the source mode
// SYB, the first step NBSTEP and the iteration limits. The steps decide by the two modes; their
// text, as answered or as read from the header record, is kept only for the header record.
#pragma once
#include <string>
#include <string_view>

#include "common/name_field.hpp"
#include "common/source_mode.hpp"

namespace sheet::engine {

// SBL: iterations started from zero (INTL) or from the iterates in the kernel file (EXTL, and any
// other word, which the dialogue takes as typed).
enum class StartMode { INTL, EXTL, kOther };

// The mode a word names: the upper-case word exactly, anything else kOther.
StartMode start_mode(std::string_view SBL);

struct RunConfig {
    NameField PRNTFN{NameField::kLongWidth};
    NameField DATAFN{NameField::kLongWidth};
    NameField WORKFN{NameField::kLongWidth};
    NameField GKRNFN{NameField::kLongWidth};
    StartMode SBL = StartMode::kOther;
    SourceMode SYB = SourceMode::kOther;
    std::string SBL_text = "    ";  // the four characters of SBL written to the header record
    std::string SYB_text = "    ";
    int NBSTEP = 0;     // first step to run, -1..3
    float EPS0 = 0.0f;  // convergence threshold of the iterations
    int IT_MAX = 0;     // iteration limit

    // Both modes from their words: the dialogue's answer or the header record's.
    void set_modes(std::string_view SBL_word, std::string_view SYB_word);
    // The dipole and test modes start the iterations from zero whatever the answer was.
    void start_from_zero();
};

}  // namespace sheet::engine
