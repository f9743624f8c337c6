// The command-line options of sheetbatch. They add outputs and parallelism to a sweep; the
// dialogue and its answers stay the same, and without options a sweep behaves as it always did.
#pragma once
#include <filesystem>
#include <optional>
#include <span>

#include "common/command_line.hpp"

namespace sheet::batch {

struct SweepOptions {
    std::optional<std::filesystem::path> edi_folder;  // --edi DIR: one EDI file per response point
    std::optional<std::filesystem::path> table_file;  // --table FILE: the full-precision CSV table
    int jobs = 1;                                     // --jobs N: periods run at once (0: all cores)
    bool mpi = false;                                 // --mpi: periods spread over MPI ranks
};

// The options sheetbatch accepts, for parsing and for --help.
std::span<const OptionSpec> sweep_option_specs();

// The sweep options of a parsed command line. Throws UsageError for a bad value.
SweepOptions sweep_options(const CommandLine& line);

}  // namespace sheet::batch
