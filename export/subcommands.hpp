// The sub-commands of sheetexport: one row each in the table of subcommands.cpp, with its
// options and the function that runs it. A new sub-command is one new row and one function.
#pragma once
#include <ostream>
#include <span>
#include <string_view>

#include "common/command_line.hpp"

namespace sheet::exporter {

struct Subcommand {
    std::string_view name;         // as typed after "sheetexport"
    std::string_view usage;        // the words after "sheetexport", for --help and usage errors
    std::string_view summary;      // one line for the list of sub-commands
    std::string_view description;  // a paragraph for "sheetexport NAME --help"
    std::span<const OptionSpec> options;
    // Runs the sub-command with its parsed command line; messages for the user go to `out`.
    // Throws UsageError for wrong arguments and ExportError for every other failure.
    void (*run)(const CommandLine& line, std::ostream& out);
};

std::span<const Subcommand> subcommands();

// The sub-command of that name, or none.
const Subcommand* find_subcommand(std::string_view name);

// The sub-command `vtk`: cell data of one or two work files in a VTK XML ImageData file.
void run_vtk(const CommandLine& line, std::ostream& out);
std::span<const OptionSpec> vtk_options();

// The picture sub-commands (PNG through gnuplot): a map of one plane, apparent-resistivity and
// phase maps, induction arrows, sounding curves of a sweep table.
void run_map(const CommandLine& line, std::ostream& out);
void run_rhoa(const CommandLine& line, std::ostream& out);
void run_arrows(const CommandLine& line, std::ostream& out);
void run_curves(const CommandLine& line, std::ostream& out);
std::span<const OptionSpec> map_options();
std::span<const OptionSpec> rhoa_options();
std::span<const OptionSpec> arrows_options();
std::span<const OptionSpec> curves_options();

}  // namespace sheet::exporter
