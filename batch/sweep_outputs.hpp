// The outputs a sweep writes on request of its command-line options, besides its response table:
// the EDI files (--edi DIR) and the full-precision CSV table (--table FILE), both written after
// the sweep from the list of PeriodResult. Their places are checked before the first period
// runs, so that a sweep of hours does not end on an output it cannot write.
#pragma once
#include <filesystem>
#include <span>
#include <vector>

#include "batch/period_result.hpp"
#include "batch/sweep_options.hpp"

namespace sheet::batch {

// True when the options ask for an output that needs the full-precision result of every period.
bool wants_period_results(const SweepOptions& options);

// Before the first period: the EDI folder exists (it is created) and takes new files; the table
// is none of the sweep's files (`sweep_files`: its decks and lists and its response table) and
// its folder takes new files. Nothing is left behind. Throws FatalError with a one-line message.
void check_sweep_outputs(const SweepOptions& options, std::span<const std::filesystem::path> sweep_files);

// After the sweep: the EDI files and the table from the results of all periods. Throws
// FatalError with a one-line message when one cannot be written (no partial file is left).
void write_sweep_outputs(const SweepOptions& options, const std::vector<PeriodResult>& periods);

}  // namespace sheet::batch
