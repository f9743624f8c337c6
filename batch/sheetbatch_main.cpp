// sheetbatch: period sweeps of one model, from the modelling runs of both polarizations to one
// response table.
#include "batch/freed_memory.hpp"
#include "batch/sheetbatch.hpp"
#include "batch/sweep_options.hpp"
#include "common/program_main.hpp"
#if SUITE_MPI
#include "batch/mpi/mpi_sweep.hpp"
#endif

int main(int argc, char** argv) {
    const sheet::ProgramInfo info{
        "sheetbatch",
        "sheetbatch [--edi DIR] [--table FILE] [--origin LAT,LON[,AZ]] [--error-floor F]\n"
        "                  [--stations FILE] [--keep-work DIR] [--jobs N] [--mpi] < answers",
        "Period sweeps of one model deck: for every period of a list, the modelling runs of both\n"
        "polarizations and the diagram step, then one response table of all periods and points. It asks\n"
        "its questions on the console (answers can be piped from a file); the options add outputs and\n"
        "run periods in parallel without changing the dialogue."};
    sheet::batch::SweepOptions options;
    try {
        // When program_front gives back no command line, the run ends with its status before any
        // question is asked.
        const sheet::FrontResult front = sheet::program_front(argc, argv, info, sheet::batch::sweep_option_specs());
        if (!front.line) return front.status;
        // The driver takes no operands: its answers come from standard input, so any leftover word
        // is a usage error.
        if (!front.line->operands.empty()) {
            return sheet::usage_failure(
                info, "unexpected argument '" + front.line->operands.front() + "' (see 'sheetbatch --help')");
        }
        options = sheet::batch::sweep_options(*front.line);
    } catch (const sheet::UsageError& error) {
        return sheet::usage_failure(info, error.what());
    }
    // Called once the options are known and before either the MPI or the in-process sweep starts.
    sheet::batch::keep_freed_memory();
    // These MPI checks come before the build check, so a wrong combination is reported the same
    // way in builds with and without MPI.
    if (options.mpi) {
        if (options.jobs != 1) {
            return sheet::usage_failure(info, "--jobs and --mpi do not go together: start one rank per core instead");
        }
        if (options.stations) {
            return sheet::usage_failure(info, "--stations and --mpi do not go together yet: use --jobs N");
        }
#if SUITE_MPI
        return sheet::batch::run_mpi_sheetbatch(options);
#else
        return sheet::usage_failure(info, "--mpi needs a sheetbatch built with MPI (cmake -DSUITE_MPI=ON)");
#endif
    }
    // Without --mpi the sweep runs in this process; the lambda captures the parsed options by
    // reference, and run_program supplies the streams.
    return sheet::run_program(
        [&](std::istream& in, std::ostream& out) { sheet::batch::run_sheetbatch(in, out, options); });
}
