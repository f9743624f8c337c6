// Numbers as Fortran input text: the syntax that edit-list reads, free-form reads and group
// input share.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sheet::fmt {

// A real read from text: the double value and the single-precision value, each rounded
// directly from the decimal text (not the float rounded from the double).
struct RealText {
    double real = 0.0;
    float real4 = 0.0f;
};

// A real field: [sign] digits [. digits] [exponent], the exponent being a letter E, D or Q (any
// case) with an optional sign and digits, or a sign and digits alone ("1.5+3"). Blanks are
// ignored; an all-blank field is 0. Without a decimal point the digits are scaled by 10^-d
// ("45" read with F6.1 is 4.5); a scale factor k divides a value without exponent by 10^k.
// A magnitude too large for the type gives infinity, as in gfortran. Returns nothing when the
// text is not a number.
std::optional<RealText> parse_real(std::string_view text, int decimals = 0, int scale = 0);

// A real as a message names it, in the shortest common form ("1E+39", "0.001", "-5").
std::string short_real(double value);

// An integer field: [sign] digits; blanks ignored, an all-blank field is 0.
std::optional<std::int64_t> parse_integer(std::string_view text);

// A hexadecimal field (digits 0-9, A-F in any case); blanks ignored, an all-blank field is 0.
std::optional<std::uint64_t> parse_hex(std::string_view text);

}  // namespace sheet::fmt
