// sheetbatch under MPI: `mpirun -n K sheetbatch --mpi`. Rank 0 runs the dialogue on its
// standard input, sends the sweep to every rank, hands the periods out in list order to the
// ranks (itself included), gathers each period's outcome as data (its screen,
// its reports, its full-precision result) and writes every output as a serial sweep does. The
// other ranks run their periods in job folders under their own current folder, which may be
// local to their machine: the model deck and the point deck travel with the sweep.
#pragma once
#include "batch/sweep_options.hpp"

namespace sheet::batch {

// Runs this process as one rank of an MPI sweep and returns its exit status: rank 0 the
// program's, the others 0 (or 1 when the sweep could not reach them).
int run_mpi_sheetbatch(const SweepOptions& options);

}  // namespace sheet::batch
