// A text stream read line by line, counting lines for messages: the keyboard, a model deck, a
// point deck or an answer file. Free-form reads and group input take whole lines from it.
#pragma once
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// A value as a message shows it: a long run of characters (a megabyte of digits) is cut after
// 32 characters and marked with "...", so that the message stays one short line.
std::string shown_in_message(std::string_view text);

class TextInput {
public:
    // `name` says in messages where the text comes from ("model deck"); empty for the keyboard.
    explicit TextInput(std::istream& in, std::string name = {}) : in_(in), name_(std::move(name)) {}

    // The next line without its line end (a '\r' before it is dropped too); nothing at the end
    // of the text.
    std::optional<std::string> next_line();
    // The next line; the end of the text throws FatalError "<<<  Unexpected end of input  >>>"
    // (for a named text: "<<<  Unexpected end of the model deck after line 12  >>>").
    std::string require_line();

    // Number of the last line handed out (0 before the first).
    int line_number() const { return line_; }
    // Where the last line came from, for messages: "line 3" or "model deck, line 3".
    std::string where() const { return where(line_); }
    // The same for an earlier line of this text.
    std::string where(int line) const;
    std::istream& stream() { return in_; }

private:
    std::istream& in_;
    std::string name_;
    int line_ = 0;
};

}  // namespace sheet
