/*
 * Decodes the task switches from the hexadecimal option word. Reads that word from the answer with
 * (Z8), turning any read error into the wrong option word message.
 */
#include "diagram/option_word.hpp"

#include <string>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "diagram/diagram_messages.hpp"

namespace sheet::diagram {

int OptionWord::digit(int n) const {
    // Digit 1 is in bits 28..31: n = 3 gives shift 20, n = 8 gives shift 0.
    const int shift = 4 * (8 - n);
    return static_cast<int>((value >> shift) & 0xFU);
}

TransferSwitches OptionWord::transfer_switches() const {
    TransferSwitches s;
    s.I_Zij = I_Zij() > 0;
    // By integer division, digits 2 and 3 give 1, so they set apparent resistivity; other digits
    // do not.
    s.apparent_resistivity = I_Zij() / 2 == 1;
    s.I_V3i = I_V3i() > 0;
    s.I0Vij = I0Vij() > 0;
    s.I0V3i = I0V3i() > 0;
    return s;
}

bool OptionWord::any_transfer_function() const {
    const TransferSwitches s = transfer_switches();
    return s.I_Zij || s.I_V3i || s.I0Vij || s.I0V3i;
}

OptionWord read_option_word(std::string_view answer) {
    static const fmt::EditList z8("(Z8)");
    try {
        const auto values = z8.read(answer);
        return {static_cast<std::uint32_t>(values.at(0).integer)};
    } catch (const fmt::FormatReadError&) {
        throw FatalError(std::string(message::kWrongOptionWord));
    }
}

}  // namespace sheet::diagram
