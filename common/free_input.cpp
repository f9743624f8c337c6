#include "common/free_input.hpp"

#include <cctype>
#include <climits>
#include <cmath>
#include <limits>

#include "common/errors.hpp"
#include "common/number_text.hpp"

namespace sheet {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

// One value of the line from `pos` on, up to a separator; a quoted text keeps its blanks.
std::string_view value_text(std::string_view line, std::size_t& pos) {
    std::size_t start = pos;
    char quote = 0;
    while (pos < line.size()) {
        char c = line[pos];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (ends_value(c)) {
            break;
        }
        ++pos;
    }
    return line.substr(start, pos - start);
}

// Splits "r*value" into the repeat count and the value (an empty value is left out); a text
// without a valid repeat count is one value.
std::size_t repeat_count(std::string_view& text) {
    std::size_t star = text.find('*');
    if (star == std::string_view::npos || star == 0) return 1;
    for (std::size_t i = 0; i < star; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 1;
    auto r = fmt::parse_integer(text.substr(0, star));
    if (!r || *r <= 0) return 1;
    text.remove_prefix(star + 1);
    return static_cast<std::size_t>(std::min<std::int64_t>(*r, INT_MAX));
}

[[noreturn]] void bad_value(const FreeField& field, const char* what, const TextInput& in) {
    throw FatalError("<<<  Bad input value '" + shown_in_message(field.text) + "': " + what + " expected (" +
                     in.where(field.line) + ")  >>>");
}

template <class T>
void convert_integer(const FreeField& field, T& v, const TextInput& in) {
    const std::string_view text = field.text;
    bool digits = !text.empty();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (i == 0 && (c == '+' || c == '-') && text.size() > 1)))
            digits = false;
    }
    auto value = digits ? fmt::parse_integer(text) : std::nullopt;
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
        bad_value(field, "an integer", in);
    v = static_cast<T>(*value);
}

std::optional<fmt::RealText> real_text(std::string_view text) {
    if (text.empty() || text.find_first_of(" \t'\"") != std::string_view::npos) return std::nullopt;
    return fmt::parse_real(text);
}

}  // namespace

std::vector<std::optional<FreeField>> read_free_fields(TextInput& in, std::size_t count) {
    std::vector<std::optional<FreeField>> fields;
    fields.reserve(count);
    bool after_value = false;           // a value was read and no comma has followed it yet
    if (count == 0) in.require_line();  // a read without values still consumes a line
    while (fields.size() < count) {
        std::string line = in.require_line();
        std::size_t pos = 0;
        while (fields.size() < count && pos < line.size()) {
            char c = line[pos];
            if (is_blank(c)) {
                ++pos;
            } else if (c == ',') {
                if (!after_value) fields.emplace_back();  // two commas in a row: a value left out
                after_value = false;
                ++pos;
            } else if (c == '/') {
                fields.resize(count);
            } else {
                std::string_view text = value_text(line, pos);
                std::size_t repeat = repeat_count(text);
                for (std::size_t r = 0; r < repeat && fields.size() < count; ++r) {
                    if (text.empty())
                        fields.emplace_back();
                    else
                        fields.emplace_back(FreeField{std::string(text), in.line_number()});
                }
                after_value = true;
            }
        }
    }
    return fields;
}

namespace detail {

void convert_free(const FreeField& field, int& v, const TextInput& in) { convert_integer(field, v, in); }
void convert_free(const FreeField& field, long& v, const TextInput& in) { convert_integer(field, v, in); }
void convert_free(const FreeField& field, long long& v, const TextInput& in) { convert_integer(field, v, in); }

// A real that overflows its type (1E39 for a single-precision value) is no value to compute with.
void convert_free(const FreeField& field, float& v, const TextInput& in) {
    auto value = real_text(field.text);
    if (!value || !std::isfinite(value->real4)) bad_value(field, "a finite real number", in);
    v = value->real4;
}

void convert_free(const FreeField& field, double& v, const TextInput& in) {
    auto value = real_text(field.text);
    if (!value || !std::isfinite(value->real)) bad_value(field, "a finite real number", in);
    v = value->real;
}

}  // namespace detail
}  // namespace sheet
