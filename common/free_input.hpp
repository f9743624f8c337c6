// Free-form (list-directed) reads, as a Fortran READ(*,*) does them: values separated by blanks,
// commas or line ends over as many lines as needed; r*value repeats a value, r* and an empty
// place between two commas leave a value out, and a slash ends the read early, leaving the
// remaining values out. A read consumes whole lines: the rest of the last line read is
// discarded. A value left out keeps the value its variable had before the read.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_input.hpp"

namespace sheet {

// One value as written, with the number of the line it stands on (for messages).
struct FreeField {
    std::string text;
    int line = 0;
};

// Each of `count` values, or nothing for a value left out.
std::vector<std::optional<FreeField>> read_free_fields(TextInput& in, std::size_t count);

namespace detail {
// Converts one value; a text that is not a number of the type (or a real too large for it)
// throws FatalError naming the value and its line.
void convert_free(const FreeField& field, int& v, const TextInput& in);
void convert_free(const FreeField& field, long& v, const TextInput& in);
void convert_free(const FreeField& field, long long& v, const TextInput& in);
void convert_free(const FreeField& field, float& v, const TextInput& in);
void convert_free(const FreeField& field, double& v, const TextInput& in);
}  // namespace detail

// Reads the values of one free-form read into the variables, in order: read_free(in, eps0, it_max)
// reads a real and an integer. Integers take optional sign and digits only; reals also take
// a decimal point and an exponent (E, D or Q), and an integer text.
template <class... T>
void read_free(TextInput& in, T&... values) {
    auto fields = read_free_fields(in, sizeof...(T));
    std::size_t i = 0;
    auto assign = [&](auto& v) {
        if (fields[i]) detail::convert_free(*fields[i], v, in);
        ++i;
    };
    (assign(values), ...);
}

// Reads values.size() values of one type into an array.
template <class T>
void read_free(TextInput& in, std::span<T> values) {
    auto fields = read_free_fields(in, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (fields[i]) detail::convert_free(*fields[i], values[i], in);
}

}  // namespace sheet
