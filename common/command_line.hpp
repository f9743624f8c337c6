// The command line of every program: --help and --version, the program's own options, and the
// usage errors (one line on standard error, exit status 2). The dialogue programs take no
// arguments besides their options: without any they behave exactly as before.
#pragma once
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// What --help prints about a program.
struct ProgramInfo {
    std::string_view name;         // the program's name, as typed
    std::string_view usage;        // one or more lines after "usage: "
    std::string_view description;  // one paragraph
};

// One option: "--name" alone or "--name VALUE" (also "--name=VALUE").
struct OptionSpec {
    std::string_view name;        // with its leading "--"
    std::string_view value_name;  // empty for an option without a value
    std::string_view help;
};

// A parsed command line: the options in the order given (repeats kept) and the other words.
struct CommandLine {
    struct Given {
        std::string name;
        std::string value;
    };
    std::vector<Given> options;
    std::vector<std::string> operands;

    bool has(std::string_view name) const;
    // The value of the last occurrence of `name`, if given.
    std::optional<std::string> value(std::string_view name) const;
    // Every value of `name`, in order.
    std::vector<std::string> values(std::string_view name) const;
};

// A usage error: reported as "<program>: <message>" on one line, exit status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// Parses `args` (without the program name) against `options`. "--" ends the options. Throws
// UsageError for an unknown option, a missing value or a value given to an option without one.
// --help and --version are not handled here.
CommandLine parse_command_line(std::span<const std::string> args, std::span<const OptionSpec> options);

// The text of --help: usage, description, the options and where the guide is.
std::string help_text(const ProgramInfo& info, std::span<const OptionSpec> options);

// The text of --version: "<program> (thin-sheet suite) <version>".
std::string version_text(const ProgramInfo& info);

// The program's arguments as strings, without argv[0].
std::vector<std::string> arguments(int argc, char** argv);

// Handles the front of a program: --help and --version (printed to standard output, exit 0),
// usage errors (one line on standard error, exit 2). Returns the parsed line when the program
// is to run, or the exit status when it is not.
struct FrontResult {
    std::optional<CommandLine> line;
    int status = 0;
};
FrontResult program_front(int argc, char** argv, const ProgramInfo& info, std::span<const OptionSpec> options);

// Writes "<program>: <message>" to standard error and returns 2: the way every program ends on a
// usage error found after parsing (a bad option value).
int usage_failure(const ProgramInfo& info, std::string_view message);

}  // namespace sheet
