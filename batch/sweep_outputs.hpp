// The outputs a sweep writes on request of its command-line options, besides its reports and its
// response table: the EDI files (--edi DIR) and the full-precision CSV table (--table FILE), both
// made after the sweep from the list of PeriodResult. Their places are checked before the first
// period runs, so that a sweep of hours does not end on an output it cannot write, and they are
// committed with the sweep's other outputs, all together or none.
#pragma once
#include <filesystem>
#include <span>
#include <vector>

#include "batch/period_result.hpp"
#include "batch/sweep_options.hpp"
#include "common/output_file.hpp"

namespace sheet::batch {

// True when the options ask for an output that needs the full-precision result of every period.
bool wants_period_results(const SweepOptions& options);

// Before the first period: the EDI folder exists (it is created), and the place of each point's
// EDI file and of the table is checked and added to `outputs`, which holds the sweep's own
// outputs already. None may be one of `inputs` or another output of the sweep, in any spelling.
// `points` are the response points of the deck (their names give the EDI file names). Throws
// FatalError with a one-line message; nothing is written.
void add_option_outputs(const SweepOptions& options, const std::vector<PointTransfer>& points,
                        std::span<const std::filesystem::path> inputs, OutputSet& outputs);

// Before the first period, for --keep-work DIR: the folder exists (it is created), and the
// places of the two work files of each of the `periods` periods (kept_work_files) are checked
// and added to `outputs` as above.
void add_kept_work_outputs(const SweepOptions& options, int periods, std::span<const std::filesystem::path> inputs,
                           OutputSet& outputs);

// The names of the work files of period i in the --keep-work folder: those of the period's runs.
std::vector<std::string> kept_work_files(int period);

// After the sweep: the contents of the EDI files and of the table from the results of all periods.
void fill_option_outputs(const SweepOptions& options, const std::vector<PeriodResult>& periods, OutputSet& outputs);

}  // namespace sheet::batch
