/*
 * Turns a command line into a run of one sub-command and an exit status. The first word is either
 * a program-wide --help, -h or --version, whose remaining words are still parsed and rejected if
 * present, or the name of a sub-command found in the table. run_subcommand then parses that
 * sub-command's own options, answers --help and --version, and otherwise calls its run function.
 * UsageError becomes status 2 with a pointer to the help; ExportError becomes status 1, and other
 * exceptions propagate to the caller.
 */
#include "export/sheetexport.hpp"

#include <sstream>
#include <vector>

#include "common/command_line.hpp"
#include "export/grid_fields.hpp"
#include "export/subcommands.hpp"

namespace sheet::exporter {

namespace {

constexpr std::string_view kProgram = "sheetexport";

const ProgramInfo kInfo{kProgram, "sheetexport SUBCOMMAND [ARGUMENTS] (see 'sheetexport SUBCOMMAND --help')",
                        "Writes the results of modelling runs in the formats other software reads."};

// Sub-commands are listed in the order of the table in subcommands.cpp.
std::string program_help() {
    std::ostringstream text;
    text << help_text(kInfo, {});
    text << "\nsub-commands:\n";
    for (const Subcommand& s : subcommands()) text << "  " << s.name << "  " << s.summary << '\n';
    return text.str();
}

std::string subcommand_help(const Subcommand& s) {
    // The table's usage and name lack the program name, so both are prefixed here, e.g.
    // "sheetexport vtk".
    const std::string usage = std::string(kProgram) + " " + std::string(s.usage);
    const std::string name = std::string(kProgram) + " " + std::string(s.name);
    return help_text({name, usage, s.description}, s.options);
}

// A usage error: one line, exit status 2.
int usage_error(std::ostream& err, std::string_view prefix, const std::string& message) {
    err << prefix << ": " << message << '\n';
    return 2;
}

int run_subcommand(const Subcommand& s, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const std::string prefix = std::string(kProgram) + " " + std::string(s.name);
    const std::string see = " (see '" + prefix + " --help')";
    try {
        // Options are parsed before --help is looked at, so "vtk --help --bogus" is still a usage
        // error, while "vtk --help" with no operands prints help because run is never reached.
        const CommandLine line = parse_command_line(args, s.options);
        if (line.has("--help")) {
            out << subcommand_help(s);
            return 0;
        }
        if (line.has("--version")) {
            out << version_text(kInfo);
            return 0;
        }
        s.run(line, out);
    } catch (const UsageError& error) {
        // Only usage errors get the "(see ... --help)" hint; an ExportError is reported as it
        // stands with status 1.
        return usage_error(err, prefix, error.what() + see);
    } catch (const ExportError& error) {
        err << prefix << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int run_sheetexport(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage_error(err, kProgram, "missing sub-command (see 'sheetexport --help')");
    const std::string& first = args.front();
    if (first == "--help" || first == "--version" || first == "-h") {
        // The words after it are checked as the other programs check theirs: an unknown option
        // is a usage error, whatever comes first.
        try {
            // Parsing with no option specs makes any further option a usage error; a plain word
            // such as "--help extra" is caught on the next line.
            const CommandLine rest = parse_command_line(args.subspan(1), {});
            if (!rest.operands.empty()) {
                return usage_error(err, kProgram,
                                   "unexpected argument '" + rest.operands.front() + "' (see 'sheetexport --help')");
            }
        } catch (const UsageError& error) {
            return usage_error(err, kProgram, std::string(error.what()) + " (see 'sheetexport --help')");
        }
    }
    if (first == "--help" || first == "-h") {
        out << program_help();
        return 0;
    }
    if (first == "--version") {
        out << version_text(kInfo);
        return 0;
    }
    const Subcommand* s = find_subcommand(first);
    if (s == nullptr) {
        // A first word starting with "-" is reported as an unknown option, any other as an unknown
        // sub-command.
        const std::string what = first.starts_with("-") ? "unknown option '" : "unknown sub-command '";
        return usage_error(err, kProgram, what + first + "' (see 'sheetexport --help')");
    }
    // The sub-command sees only the words after its name.
    return run_subcommand(*s, args.subspan(1), out, err);
}

}  // namespace sheet::exporter
