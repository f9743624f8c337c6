#include "batch/sweep_options.hpp"

#include <array>
#include <charconv>
#include <string>

namespace sheet::batch {

namespace {

constexpr std::array kSpecs{
    OptionSpec{"--edi", "DIR", "after the sweep, write one EDI file per response point into DIR"},
    OptionSpec{"--table", "FILE", "after the sweep, write every response to FILE as a full-precision CSV table"},
    OptionSpec{"--jobs", "N", "run up to N periods at once (default 1; 0: all cores)"},
    OptionSpec{"--mpi", "", "spread the periods over the ranks of an MPI run (mpirun -n K sheetbatch --mpi)"},
};

int parse_jobs(const std::string& text) {
    int jobs = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 0) {
        throw UsageError("--jobs takes a whole number of 0 or more, not '" + text + "'");
    }
    return jobs;
}

std::filesystem::path non_empty_path(const std::string& option, const std::string& text) {
    if (text.empty()) throw UsageError(option + " needs a non-empty name");
    return text;
}

}  // namespace

std::span<const OptionSpec> sweep_option_specs() { return kSpecs; }

SweepOptions sweep_options(const CommandLine& line) {
    SweepOptions options;
    if (auto dir = line.value("--edi")) options.edi_folder = non_empty_path("--edi", *dir);
    if (auto file = line.value("--table")) options.table_file = non_empty_path("--table", *file);
    if (auto jobs = line.value("--jobs")) options.jobs = parse_jobs(*jobs);
    options.mpi = line.has("--mpi");
    return options;
}

}  // namespace sheet::batch
