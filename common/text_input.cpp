/*
 * Reads text one line at a time through std::getline. It drops a trailing '\r' and, on the first
 * line only, a leading byte-order mark. It counts the lines handed out so that messages can say
 * where a line came from.
 */
#include "common/text_input.hpp"

#include "common/errors.hpp"

namespace sheet {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string shown_in_message(std::string_view text) {
    constexpr std::size_t kShown = 32;
    // A 40-character value is shown as its first 32 characters plus "...", 35 in all.
    if (text.size() <= kShown) return std::string(text);
    return std::string(text.substr(0, kShown)) + "...";
}

std::optional<std::string> TextInput::next_line() {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A byte-order mark that an editor put at the start of the file is no part of the answer.
    if (line_ == 0 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    // The count advances only for lines actually returned, so at the end of the text it still
    // names the last line read.
    ++line_;
    return line;
}

std::string TextInput::require_line() {
    auto line = next_line();
    if (!line) {
        if (name_.empty()) throw FatalError("<<<  Unexpected end of input  >>>");
        throw FatalError("<<<  Unexpected end of the " + name_ + " after line " + std::to_string(line_) + "  >>>");
    }
    return *line;
}

std::string TextInput::where(int line) const {
    std::string at = "line " + std::to_string(line);
    return name_.empty() ? at : name_ + ", " + at;
}

}  // namespace sheet
