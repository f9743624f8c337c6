// The one exception type that ends a program with its own message.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace sheet {

// Thrown by any step that must end the program. The program's main catches it once, writes
// `lines()` to the screen exactly as given (each entry one whole line) and exits with `status()`.
class FatalError : public std::runtime_error {
public:
    explicit FatalError(std::string message, int status = 1)
        : std::runtime_error(message), message_(std::move(message)), status_(status) {}
    // The text to write, possibly several lines separated by '\n' (no trailing newline).
    const std::string& message() const { return message_; }
    int status() const { return status_; }

private:
    std::string message_;
    int status_;
};

// A message without the frame a program's screen shows it in, for front ends whose errors are
// one plain line: "<<<  Wrong  Snrm    value  >>>" becomes "Wrong  Snrm    value".
inline std::string unframed(std::string_view message) {
    if (message.starts_with("<<<")) message.remove_prefix(3);
    if (message.ends_with(">>>")) message.remove_suffix(3);
    const auto first = message.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(message.substr(first, message.find_last_not_of(' ') - first + 1));
}

}  // namespace sheet
