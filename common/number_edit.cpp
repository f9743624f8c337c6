// Output editing of single values. The digits come from the C library's correctly rounded
// conversions ("%.*e", "%.*f"), exactly as gfortran obtains them, so ties round to even on the
// exact binary value (F5.2 of 0.125 is " 0.12", of 0.375 " 0.38"). The layout around the digits
// (optional leading zero, exponent forms, asterisks) follows gfortran.
#include "common/number_edit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sheet::fmt::detail {
namespace {

void put_stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

void put_right_justified(std::string& out, std::string_view text, int w) {
    if (static_cast<int>(text.size()) > w) return put_stars(out, w);
    out.append(static_cast<std::size_t>(w) - text.size(), ' ');
    out.append(text);
}

// printf into a small buffer, or into `spill` when the text is longer (huge F fields).
class Printed {
public:
    template <class... Args>
    Printed(const char* format, Args... args) {
        int n = std::snprintf(small_, sizeof small_, format, args...);
        if (n < static_cast<int>(sizeof small_)) {
            text_ = std::string_view(small_, static_cast<std::size_t>(n));
            return;
        }
        spill_.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(spill_.data(), spill_.size(), format, args...);
        text_ = std::string_view(spill_.data(), static_cast<std::size_t>(n));
    }
    Printed(const Printed&) = delete;
    Printed& operator=(const Printed&) = delete;
    std::string_view text() const { return text_; }

private:
    char small_[96];
    std::string spill_;
    std::string_view text_;
};

// Unsigned decimal digits, at least `min_digits` of them.
std::string_view decimal_digits(char (&buf)[24], std::uint64_t v, int min_digits) {
    char* end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && p > buf);
    while (end - p < min_digits && p > buf) *--p = '0';
    return std::string_view(p, static_cast<std::size_t>(end - p));
}

// Infinity and NaN as gfortran writes them.
void put_non_finite(std::string& out, double v, int w) {
    if (std::isnan(v)) return put_right_justified(out, "NaN", w);
    bool negative = std::signbit(v);
    if (negative) return put_right_justified(out, w >= 9 ? "-Infinity" : "-Inf", w);
    put_right_justified(out, w >= 8 ? "Infinity" : "Inf", w);
}

// sign, integer digits (may be empty), '.', fraction digits, exponent text, right-justified in
// w columns; an empty integer part gets its "0" when there is room for it.
void put_number(std::string& out, bool negative, std::string_view integer, std::string_view fraction,
                std::string_view exponent, int w) {
    int length = (negative ? 1 : 0) + static_cast<int>(integer.size() + 1 + fraction.size() + exponent.size());
    bool zero = integer.empty() && (length < w || fraction.empty());
    if (zero) ++length;
    if (length > w) return put_stars(out, w);
    out.append(static_cast<std::size_t>(w - length), ' ');
    if (negative) out += '-';
    if (zero) out += '0';
    out.append(integer);
    out += '.';
    out.append(fraction);
    out.append(exponent);
}

// The exponent part of an E or D field into `buf`; empty when the exponent does not fit.
std::string_view exponent_text(char (&buf)[32], int exponent, int e, char letter) {
    int magnitude = std::abs(exponent);
    int digits = e > 0 ? e : (magnitude <= 99 ? 2 : 3);
    if (e > 0) {
        long limit = 1;
        for (int i = 0; i < e && limit <= 1'000'000; ++i) limit *= 10;
        if (magnitude >= limit) return {};
    } else if (magnitude > 999) {
        return {};
    }
    std::size_t n = 0;
    if (e > 0 || magnitude <= 99) buf[n++] = letter;  // three digits leave no room for the letter
    buf[n++] = exponent < 0 ? '-' : '+';
    char number[24];
    std::string_view text = decimal_digits(number, static_cast<std::uint64_t>(magnitude), digits);
    if (n + text.size() > sizeof buf) return {};
    text.copy(buf + n, text.size());
    return std::string_view(buf, n + text.size());
}

// The decimal digits of m >= 0 rounded to `places` decimals, ties to even on the exact binary
// value, and the place of the point among them. printf rounds so for places >= 0; a negative
// count (to tens, hundreds, ...) rounds the exact integer part here, the fraction only breaking
// ties, and gives the rounded-off places as zeros.
struct RoundedDigits {
    std::string digits;
    long point = 0;
};

RoundedDigits rounded_digits(double m, int places) {
    if (places >= 0) {
        Printed printed("%.*f", places, m);
        std::string_view text = printed.text();
        std::size_t dot = text.find('.');
        RoundedDigits r{std::string(text.substr(0, dot)), 0};
        r.point = static_cast<long>(r.digits.size());
        if (dot != std::string_view::npos) r.digits.append(text.substr(dot + 1));
        return r;
    }
    const double whole = std::floor(m);
    Printed printed("%.0f", whole);  // exact: a whole double prints all its digits
    std::string digits(printed.text());
    const std::size_t dropped = static_cast<std::size_t>(-static_cast<long>(places));
    if (digits.size() <= dropped) digits.insert(0, dropped + 1 - digits.size(), '0');
    const std::size_t kept = digits.size() - dropped;
    const char first = digits[kept];
    const bool above_half = digits.find_first_not_of('0', kept + 1) != std::string::npos || m != whole;
    const bool odd = (digits[kept - 1] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (above_half || odd));
    std::fill(digits.begin() + static_cast<long>(kept), digits.end(), '0');
    for (std::size_t i = kept; up && i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            break;
        }
        digits[i] = '0';
        if (i == 0) digits.insert(0, 1, '1');
    }
    return {digits, static_cast<long>(digits.size())};
}

// 10^d in T, computed as gfortran computes it for its G range test.
template <class T>
T power_of_ten(int d) {
    T r = 1;
    for (int i = 0; i < (d >= 0 ? d : -d); ++i) r *= 10;
    return d >= 0 ? r : static_cast<T>(1.0 / r);
}

// Gw.d: F editing in w-n columns followed by n blanks when the magnitude allows it, else E.
// The range test follows gfortran step by step, in the precision of the value.
template <class T>
void put_general_t(std::string& out, T v, int w, int d, int e, int k, int comp_d) {
    if (!std::isfinite(v)) return put_non_finite(out, v, w);
    T m = std::fabs(v);
    const T r = 0.5;
    T expD = power_of_ten<T>(d);
    T rsc = 1 - r / expD;
    T lowest = 0.1 * rsc;
    if ((m > 0 && (m < lowest || r >= expD - m)) || d == 0) return put_exponent(out, v, w, d - comp_d, e, k, 'E');
    // The binary search of gfortran for the exponent `mid`: 10^(mid-2) <= m < 10^(mid-1) (scaled).
    int mid = 0, low = 0, high = d + 1, lbound = 0, ubound = d + 1;
    while (low <= high) {
        mid = (low + high) / 2;
        T temp = power_of_ten<T>(mid - 1) * rsc;
        if (m < temp) {
            ubound = mid;
            if (ubound == lbound + 1) break;
            high = mid - 1;
        } else if (m > temp) {
            lbound = mid;
            if (ubound == lbound + 1) {
                ++mid;
                break;
            }
            low = mid + 1;
        } else {
            ++mid;
            break;
        }
    }
    int blanks = e <= 0 ? 4 : e + 2;
    if (blanks >= w) blanks = w - 1;
    int decimals = m == 0 ? d - 1 : d + 1 - mid;
    std::size_t start = out.size();
    put_fixed(out, v, w - blanks, decimals, 0);
    if (out[start] == '*') {  // a fixed form too wide fills the whole field with asterisks
        out.resize(start);
        return put_stars(out, w);
    }
    out.append(static_cast<std::size_t>(blanks), ' ');
}

}  // namespace

void put_text(std::string& out, std::string_view text, int w) {
    if (w < 0) {
        out.append(text);
    } else if (static_cast<int>(text.size()) >= w) {
        out.append(text.substr(0, static_cast<std::size_t>(w)));
    } else {
        out.append(static_cast<std::size_t>(w) - text.size(), ' ');
        out.append(text);
    }
}

void put_integer(std::string& out, std::int64_t v, int w, int m) {
    std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char buf[24];
    std::string_view digits = v == 0 && m == 0 ? std::string_view() : decimal_digits(buf, magnitude, m);
    int length = static_cast<int>(digits.size()) + (v < 0 ? 1 : 0);
    if (length > w) return put_stars(out, w);
    out.append(static_cast<std::size_t>(w - length), ' ');
    if (v < 0) out += '-';
    out.append(digits);
}

void put_hex(std::string& out, std::int64_t v, int w, int m) {
    bool fits4 = v >= INT32_MIN && v <= INT32_MAX;
    std::uint64_t bits =
        fits4 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) : static_cast<std::uint64_t>(v);
    Printed digits("%0*llX", m < 0 ? 1 : m, static_cast<unsigned long long>(bits));
    put_right_justified(out, bits == 0 && m == 0 ? std::string_view() : digits.text(), w);
}

void put_fixed(std::string& out, double v, int w, int d, int k) {
    if (!std::isfinite(v)) return put_non_finite(out, v, w);
    bool negative = std::signbit(v);
    // The value rounded once, at the place that becomes the last of the d decimals; a scale
    // factor then moves the point by k.
    RoundedDigits rounded = rounded_digits(std::fabs(v), d + k);
    std::string& digits = rounded.digits;
    long point = rounded.point + k;
    if (point < 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    if (static_cast<std::size_t>(point) > digits.size())
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    std::string_view integer(digits.data(), static_cast<std::size_t>(point));
    std::string fraction = digits.substr(static_cast<std::size_t>(point));
    fraction.resize(static_cast<std::size_t>(d), '0');
    while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
    put_number(out, negative, integer, fraction, {}, w);
}

void put_exponent(std::string& out, double v, int w, int d, int e, int k, char letter) {
    if (!std::isfinite(v)) return put_non_finite(out, v, w);
    int significant = k > 0 ? d + 1 : d + k;
    if (k > d + 1 || significant <= 0 || significant > 60) return put_stars(out, w);
    bool negative = std::signbit(v);
    double m = std::fabs(v);
    // The significant digits (the point taken out) and the exponent of the field.
    char digits[64];
    int exponent = 0;
    if (m == 0) {
        std::fill_n(digits, significant, '0');
    } else {
        Printed printed("%.*e", significant - 1, m);  // d.ddde+xx
        std::string_view text = printed.text();
        std::size_t ePos = text.find('e');
        digits[0] = text[0];
        if (significant > 1) text.substr(2, ePos - 2).copy(digits + 1, static_cast<std::size_t>(significant - 1));
        exponent = std::atoi(text.data() + ePos + 1) + 1 - k;
    }
    char exp_buf[32];
    std::string_view exp_text = exponent_text(exp_buf, exponent, e, letter);
    if (exp_text.empty()) return put_stars(out, w);
    std::string_view all(digits, static_cast<std::size_t>(significant));
    if (k > 0)
        return put_number(out, negative, all.substr(0, static_cast<std::size_t>(k)),
                          all.substr(static_cast<std::size_t>(k)), exp_text, w);
    if (k == 0) return put_number(out, negative, {}, all, exp_text, w);
    char fraction[128];
    std::size_t zeros = static_cast<std::size_t>(-k);
    std::fill_n(fraction, zeros, '0');
    all.copy(fraction + zeros, all.size());
    put_number(out, negative, {}, std::string_view(fraction, zeros + all.size()), exp_text, w);
}

void put_general(std::string& out, float v, int w, int d, int e, int k, int comp_d) {
    put_general_t<float>(out, v, w, d, e, k, comp_d);
}
void put_general(std::string& out, double v, int w, int d, int e, int k, int comp_d) {
    put_general_t<double>(out, v, w, d, e, k, comp_d);
}

}  // namespace sheet::fmt::detail
