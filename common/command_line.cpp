/*
 * Splits a program's arguments into options and operands, builds the --help and --version texts,
 * and joins the two in program_front. parse_command_line reads the words once and looks each
 * option up in the given specs. --help and --version need no spec and are recorded like any other
 * option, so program_front acts on them only after the whole line has parsed: a usage error
 * anywhere wins over --help, and --help wins over --version. Usage errors travel as UsageError and
 * end as one line on standard error with status 2.
 */
#include "common/command_line.hpp"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "common/version.hpp"

namespace sheet {

namespace {

// The first spec whose name matches exactly, or nullptr when none does.
const OptionSpec* find_option(std::span<const OptionSpec> options, std::string_view name) {
    auto it = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == name; });
    return it == options.end() ? nullptr : &*it;
}

bool is_builtin(std::string_view word) { return word == "--help" || word == "--version"; }

}  // namespace

bool CommandLine::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const Given& g) { return g.name == name; });
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
    std::optional<std::string> found;
    for (const Given& g : options) {
        if (g.name == name) found = g.value;
    }
    return found;
}

std::vector<std::string> CommandLine::values(std::string_view name) const {
    std::vector<std::string> found;
    for (const Given& g : options) {
        if (g.name == name) found.push_back(g.value);
    }
    return found;
}

CommandLine parse_command_line(std::span<const std::string> args, std::span<const OptionSpec> options) {
    CommandLine line;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A word is an operand after "--", when it does not start with '-', or when it is a single
        // character such as "-". A single-dash word like "-v" goes on to be looked up as an option
        // and fails unless a spec has that name.
        if (options_ended || word.size() < 2 || word[0] != '-' || word == "-") {
            line.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        // The name is everything before the first '='; with no '=', substr(0, npos) keeps the
        // whole word, and "--out=a=b" gives name "--out" and value "a=b".
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        // A built-in given as "--help=x" is still recorded with an empty value; the text after '='
        // is dropped.
        if (is_builtin(name)) {
            line.options.push_back({name, ""});
            continue;
        }
        const OptionSpec* spec = find_option(options, name);
        if (spec == nullptr) throw UsageError("unknown option '" + name + "'");
        if (spec->value_name.empty()) {
            if (equals != std::string::npos) throw UsageError("option '" + name + "' takes no value");
            line.options.push_back({name, ""});
        } else if (equals != std::string::npos) {
            line.options.push_back({name, word.substr(equals + 1)});
        } else if (i + 1 < args.size()) {
            line.options.push_back({name, args[++i]});
        } else {
            throw UsageError("option '" + name + "' needs a value (" + std::string(spec->value_name) + ")");
        }
    }
    return line;
}

std::string help_text(const ProgramInfo& info, std::span<const OptionSpec> options) {
    std::ostringstream text;
    text << "usage: " << info.usage << "\n\n" << info.description << "\n\noptions:\n";
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (const OptionSpec& o : options) {
        std::string left(o.name);
        if (!o.value_name.empty()) left += " " + std::string(o.value_name);
        rows.emplace_back(left, o.help);
    }
    rows.emplace_back("--help", "print this help and exit");
    rows.emplace_back("--version", "print the version and exit");
    // Each help text starts two spaces past the longest left column, so all the texts line up.
    std::size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.first.size());
    for (const auto& r : rows) {
        text << "  " << r.first << std::string(width - r.first.size() + 2, ' ') << r.second << '\n';
    }
    text << "\nThe user guide is docs/guide.md in the suite's source folder.\n";
    return text.str();
}

std::string version_text(const ProgramInfo& info) {
    return std::string(info.name) + " (thin-sheet suite) " + std::string(kSuiteVersion) + "\n";
}

std::vector<std::string> arguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

int usage_failure(const ProgramInfo& info, std::string_view message) {
    std::cerr << info.name << ": " << message << '\n';
    return 2;
}

FrontResult program_front(int argc, char** argv, const ProgramInfo& info, std::span<const OptionSpec> options) {
    const std::vector<std::string> args = arguments(argc, argv);
    CommandLine line;
    try {
        line = parse_command_line(args, options);
    } catch (const UsageError& error) {
        // The hint is added to the message, giving for example "prog: unknown option '--x' (see
        // 'prog --help')".
        return {std::nullopt,
                usage_failure(info, std::string(error.what()) + " (see '" + std::string(info.name) + " --help')")};
    }
    if (line.has("--help")) {
        std::cout << help_text(info, options);
        return {std::nullopt, 0};
    }
    if (line.has("--version")) {
        std::cout << version_text(info);
        return {std::nullopt, 0};
    }
    return {std::move(line), 0};
}

}  // namespace sheet
