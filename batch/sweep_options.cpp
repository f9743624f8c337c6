/*
 * Turns a parsed command line into SweepOptions. Each value given is checked, and a bad one
 * becomes a UsageError that names its option; an option that is absent keeps its default. The
 * table of specs is the one list that both the parser and --help read through sweep_option_specs.
 */
#include "batch/sweep_options.hpp"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>

namespace sheet::batch {

namespace {

// sweep_option_specs returns the options in the order they are listed here.
constexpr std::array kSpecs{
    OptionSpec{"--edi", "DIR", "after the sweep, write one EDI file per response point into DIR"},
    OptionSpec{"--table", "FILE", "after the sweep, write every response to FILE as a full-precision CSV table"},
    OptionSpec{"--jobs", "N", "run up to N periods at once (default 1; 0: all cores)"},
    OptionSpec{"--mpi", "", "spread the periods over the ranks of an MPI run (mpirun -n K sheetbatch --mpi)"},
    OptionSpec{
        "--origin", "LAT,LON[,AZ]",
        "the grid centre's latitude and longitude (WGS84, degrees) and the azimuth of grid x (default 0: north)"},
    OptionSpec{"--error-floor", "F",
               "the EDI variances: impedance errors F*sqrt(|Zxy*Zyx|), tipper errors F (default 0.05)"},
    OptionSpec{"--stations", "FILE",
               "the stations of the EDI files and the table: a CSV of name,x,y in metres from the grid centre "
               "(or name,lat,lon with --origin)"},
    OptionSpec{"--keep-work", "DIR",
               "after the sweep, keep every period's work files in DIR (wr_<k>x.wkf and wr_<k>y.wkf for period k), "
               "for sheetexport and fieldmap"},
};

int parse_jobs(const std::string& text) {
    int jobs = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // Refuses "", "4x" and "-1". The value "0" is accepted and means all cores.
    if (error != std::errc() || end != text.data() + text.size() || jobs < 0) {
        throw UsageError("--jobs takes a whole number of 0 or more, not '" + text + "'");
    }
    return jobs;
}

double parse_error_floor(const std::string& text) {
    double floor = -1.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), floor);
    // The negated range also refuses "nan", which from_chars parses. "0.05" passes, while "0" and
    // "10" lie outside the range.
    if (error != std::errc() || end != text.data() + text.size() || !(floor > 0.0 && floor < 10.0)) {
        throw UsageError("--error-floor takes a number above 0 and below 10, not '" + text + "'");
    }
    return floor;
}

SurveyOrigin parse_origin(const std::string& text) {
    // parse_survey_origin's reason is kept, with "--origin: " put in front of it.
    try {
        return parse_survey_origin(text);
    } catch (const std::invalid_argument& error) {
        throw UsageError(std::string("--origin: ") + error.what());
    }
}

std::filesystem::path non_empty_path(const std::string& option, const std::string& text) {
    if (text.empty()) throw UsageError(option + " needs a non-empty name");
    return text;
}

}  // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const OptionSpec> sweep_option_specs() { return kSpecs; }

SweepOptions sweep_options(const CommandLine& line) {
    SweepOptions options;
    if (auto dir = line.value("--edi")) options.edi_folder = non_empty_path("--edi", *dir);
    if (auto file = line.value("--table")) options.table_file = non_empty_path("--table", *file);
    if (auto jobs = line.value("--jobs")) options.jobs = parse_jobs(*jobs);
    // --mpi takes no value; only whether it is present counts.
    options.mpi = line.has("--mpi");
    if (auto origin = line.value("--origin")) options.origin = parse_origin(*origin);
    if (auto floor = line.value("--error-floor")) options.error_floor = parse_error_floor(*floor);
    if (auto file = line.value("--stations")) options.stations = non_empty_path("--stations", *file);
    if (auto dir = line.value("--keep-work")) options.keep_work = non_empty_path("--keep-work", *dir);
    return options;
}

}  // namespace sheet::batch
