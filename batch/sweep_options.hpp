// The command-line options of sheetbatch. They add outputs and parallelism to a sweep; the
// dialogue and its answers stay the same, and without options a sweep behaves as it always did.
#pragma once
#include <filesystem>
#include <optional>
#include <span>

#include "batch/survey_origin.hpp"
#include "common/command_line.hpp"

namespace sheet::batch {

// The error floor of the EDI files' variances when --error-floor is not given.
inline constexpr double kDefaultErrorFloor = 0.05;

struct SweepOptions {
    std::optional<std::filesystem::path> edi_folder;  // --edi DIR: one EDI file per response point
    std::optional<std::filesystem::path> table_file;  // --table FILE: the full-precision CSV table
    int jobs = 1;                                     // --jobs N: periods run at once (0: all cores)
    bool mpi = false;                                 // --mpi: periods spread over MPI ranks
    std::optional<SurveyOrigin> origin;               // --origin LAT,LON[,AZ]: the grid centre on the earth
    double error_floor = kDefaultErrorFloor;          // --error-floor F: the EDI files' variances
    std::optional<std::filesystem::path> stations;    // --stations FILE: the stations of the EDI files and table
    std::optional<std::filesystem::path> keep_work;   // --keep-work DIR: every period's two work files
};

// The options sheetbatch accepts, for parsing and for --help.
std::span<const OptionSpec> sweep_option_specs();

// The sweep options of a parsed command line. Throws UsageError for a bad value.
SweepOptions sweep_options(const CommandLine& line);

}  // namespace sheet::batch
