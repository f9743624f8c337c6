/*
 * Reads numbers from text fields. Blanks and tabs are dropped first, so an all-blank field gives
 * zero or a default result. parse_real splits the digits and the exponent itself, then rebuilds
 * them as "digits e exponent" text, so each of the double and the float is rounded once from the
 * decimal value. The implied decimals apply only when no point is typed, and the scale factor only
 * when no exponent is typed.
 */
#include "common/number_text.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace sheet::fmt {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string without_blanks(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t') s += c;
    return s;
}

// Rounds the decimal text "digits e exponent" to T. As in gfortran, a magnitude too large for T
// gives infinity and one too small gives zero.
template <class T>
std::optional<T> round_decimal(const std::string& text, bool negative) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched: tell underflow from overflow by the magnitude.
        double probe = std::strtod(text.c_str(), nullptr);
        // The sign is added at the return, so a negative overflow becomes minus infinity and an
        // underflow becomes a signed zero.
        v = std::fabs(probe) >= 1.0 ? std::numeric_limits<T>::infinity() : T(0);
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

}  // namespace

std::optional<RealText> parse_real(std::string_view text, int decimals, int scale) {
    std::string s = without_blanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string digits;
    long exponent = 0;  // power of ten applied to `digits` read as an integer
    bool point = false;
    int fraction_digits = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (is_digit(c)) {
            digits += c;
            if (point) ++fraction_digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) {
        // A lone sign, a lone point or an exponent without digits, such as "-", "." or "E5", is
        // refused.
        if (!s.empty()) return std::nullopt;  // a sign, a point or an exponent alone
        // An all-blank field gives a default-constructed RealText.
        return RealText{};
    }
    bool has_exponent = false;
    if (i < s.size()) {
        // The letter may be E, D or Q in either case, or left out when a sign follows: "1.5-3"
        // reads as 1.5e-3.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        if (c == 'E' || c == 'D' || c == 'Q')
            ++i;
        else if (c != '+' && c != '-')
            return std::nullopt;
        bool exp_negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
        // A letter or sign with no digits after it is refused.
        if (i == s.size()) return std::nullopt;
        long e = 0;
        for (; i < s.size(); ++i) {
            if (!is_digit(s[i])) return std::nullopt;
            // Past 100000 the value stops growing, so a huge exponent saturates instead of
            // overflowing, while every digit is still checked.
            if (e < 100000) e = e * 10 + (s[i] - '0');
        }
        exponent = exp_negative ? -e : e;
        has_exponent = true;
    }
    // "125" with decimals 2 gives digits 125 and exponent -2, which is 1.25; a typed "1.25" counts
    // two fraction digits and gives the same value. With scale 1 and no exponent, "125" becomes
    // 125e-3.
    exponent -= point ? fraction_digits : decimals;
    if (!has_exponent) exponent -= scale;
    std::string decimal = digits + "e" + std::to_string(exponent);
    auto d = round_decimal<double>(decimal, negative);
    auto f = round_decimal<float>(decimal, negative);
    if (!d || !f) return std::nullopt;
    return RealText{*d, *f};
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
    std::string s = without_blanks(text);
    if (s.empty()) return 0;
    std::size_t start = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (start == s.size()) return std::nullopt;
    for (std::size_t i = start; i < s.size(); ++i)
        if (!is_digit(s[i])) return std::nullopt;
    std::int64_t v = 0;
    // from_chars takes no leading '+', so it is skipped here; a '-' is passed on. A value beyond
    // int64 fails with an error code.
    auto [end, ec] = std::from_chars(s.data() + (s[0] == '+' ? 1 : 0), s.data() + s.size(), v);
    if (ec != std::errc()) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> parse_hex(std::string_view text) {
    std::string s = without_blanks(text);
    if (s.empty()) return 0;
    std::uint64_t v = 0;
    // Hex digits may be in either case; a sign or prefix stops the parse early and fails the end
    // test, and a value past 64 bits fails.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string short_real(double value) {
    char text[32];
    // %G gives six significant digits and switches to the exponent form for very large or small
    // magnitudes.
    std::snprintf(text, sizeof text, "%G", value);
    return text;
}

}  // namespace sheet::fmt
