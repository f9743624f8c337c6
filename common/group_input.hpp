// Group input: the groups of the model deck and the point deck.
//
//   &GEN_DESCRIPTION ILN=4, JLN=4,
//     DX=1000., POINT='P1','P2', XPNT(2)=3*7.5
//   &END
//
// A group starts on a line whose first non-blank character is '&' or '$' followed directly by
// the group name (any case); lines before it, other groups included, are skipped. Assignments
// NAME = values or NAME(k) = values follow, separated by commas or blanks, over any number of
// lines; an array member takes its values from its first (or k-th) element on; r*value repeats
// a value, r* and ",," leave elements unchanged; texts are written in apostrophes or quotes
// ('' for an apostrophe); '!' starts a comment. &END or $END (any case) or a slash ends the
// group, and the rest of that line is not read. Members not given keep their values.
//
// Anything else is a FatalError naming the group, the member and the line: an unknown member,
// a value not of the member's type (a real too large for its type included), a real outside
// the range its member allows (`within`), more values than elements, a subscript out of range,
// a text without apostrophes, and the end of the input before the group or before its end.
#pragma once
#include <limits>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/text_input.hpp"

namespace sheet {

class GroupInput {
public:
    explicit GroupInput(std::string name);

    // Scalar members.
    GroupInput& member(std::string name, int& value);
    GroupInput& member(std::string name, float& value);
    GroupInput& member(std::string name, double& value);
    // A text member of `width` characters: a given text is cut or padded with blanks to it.
    GroupInput& member(std::string name, std::string& text, std::size_t width);
    // Array members of values.size() elements (subscripts 1..size).
    GroupInput& member(std::string name, std::span<int> values);
    GroupInput& member(std::string name, std::span<float> values);
    GroupInput& member(std::string name, std::span<double> values);
    GroupInput& member(std::string name, std::span<std::string> texts, std::size_t width);

    // Restricts the real values given to the member added last to lo..hi (both included).
    GroupInput& within(double lo, double hi);

    // Finds the group in `in` and assigns its values.
    void read(TextInput& in) const;

    struct Member {
        std::string name;  // upper case
        std::variant<std::span<int>, std::span<float>, std::span<double>, std::span<std::string>> storage;
        std::size_t width = 0;  // texts
        bool array = false;
        double lo = -std::numeric_limits<double>::infinity();  // reals: the values allowed
        double hi = std::numeric_limits<double>::infinity();
    };

private:
    GroupInput& add(std::string name, decltype(Member::storage) storage, bool array, std::size_t width = 0);

    std::string name_;  // upper case
    std::vector<Member> members_;
};

}  // namespace sheet
