// The program sheetexport as a procedure: results of the suite in the formats other software
// reads. "sheetexport SUBCOMMAND ARGS..." runs one sub-command of the table in subcommands.hpp.
#pragma once
#include <ostream>
#include <span>
#include <string>

namespace sheet::exporter {

// Runs the command line `args` (without the program name). --help and --version print to `out`;
// every error is one line "sheetexport: ..." on `err`. Returns the exit status: 0 on success,
// 2 for a usage error, 1 for any other failure.
int run_sheetexport(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sheet::exporter
