// The option word of the diagram program: eight hexadecimal digits, numbered 1 to 8 from the
// left. Digits 1 and 2 are not used; digits 3 to 8 are the task switches.
#pragma once
#include <cstdint>
#include <string_view>

#include "diagram/point_transfer.hpp"

namespace sheet::diagram {

struct OptionWord {
    std::uint32_t value = 0;

    // Digit n (1..8 from the left), 0..15.
    int digit(int n) const;

    int I_FldN() const { return digit(3); }  // normal field at the points
    int I_Fld() const { return digit(4); }   // total field at the points
    int I_Zij() const { return digit(5); }   // impedance; 2 or 3: apparent resistivity diagrams
    int I_V3i() const { return digit(6); }   // tipper
    int I0Vij() const { return digit(7); }   // V0 relative to the base point
    int I0V3i() const { return digit(8); }   // tipper relative to the base point

    // Which transfer functions a point gets; a switch is set when its digit is above 0.
    TransferSwitches transfer_switches() const;
    bool any_transfer_function() const;
    bool needs_base_point() const { return I0Vij() > 0 || I0V3i() > 0; }
};

// The option answer read with (Z8): its first 8 characters as a hexadecimal number, blanks
// ignored, so a shorter answer counts from the right ("111" sets digits 6, 7 and 8). Throws
// FatalError when the characters are not hexadecimal digits.
OptionWord read_option_word(std::string_view answer);

}  // namespace sheet::diagram
