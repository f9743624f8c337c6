// The polarization answer of the plane-wave mode: a letter (X or Y, either case) or an angle in
// degrees read from the first six characters with (F6.1).
#pragma once
#include <optional>
#include <string_view>

namespace sheet::engine {

struct Polarization {
    char id = 'A';       // 'X', 'Y' or 'A' (an angle)
    float angle = 0.0f;  // degrees
};

// The answer is taken to its first 32 characters. X gives ('X', 0), Y gives ('Y', 90); otherwise
// the first six characters are read with (F6.1): without a decimal point the last digit is a
// tenth ("45" is 4.5), and an empty answer is the angle 0. Nothing when they are not a number.
std::optional<Polarization> read_polarization(std::string_view answer);

}  // namespace sheet::engine
