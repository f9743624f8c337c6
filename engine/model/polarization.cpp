/*
 * Parses the polarization answer: the first non-blank character picks X or Y, and anything else is
 * read as an angle.
 */
#include "engine/model/polarization.hpp"

#include <string>

#include "common/edit_list.hpp"

namespace sheet::engine {

std::optional<Polarization> read_polarization(std::string_view answer) {
    answer = answer.substr(0, std::min<std::size_t>(answer.size(), 32));
    const std::size_t first = answer.find_first_not_of(' ');
    // A blank or empty answer becomes ' ', which falls through to the angle read.
    const char c = first == std::string_view::npos ? ' ' : answer[first];
    if (c == 'X' || c == 'x') return Polarization{'X', 0.0f};
    if (c == 'Y' || c == 'y') return Polarization{'Y', 90.0f};
    static const fmt::EditList f61("(F6.1)");
    try {
        // The angle is read from the start of the answer, leading blanks included; a read error
        // becomes nullopt.
        return Polarization{'A', f61.read(answer.substr(0, std::min<std::size_t>(answer.size(), 6))).at(0).real4};
    } catch (const fmt::FormatReadError&) {
        return std::nullopt;
    }
}

}  // namespace sheet::engine
