// The one exception type that ends a program with its own message.
#pragma once
#include <stdexcept>
#include <string>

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

}  // namespace sheet
