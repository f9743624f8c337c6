// The periods of a sweep run up to N at once on one machine, in N job processes that each run
// one period after another, every period in a folder of its own.
//
// Processes rather than threads: the engine and the diagram step open their files by name in
// the current folder, and the current folder belongs to the whole process; a process per job
// gives each running period its own folder, its own FFTW planner (which is not thread-safe) and
// its own memory, without any change to the engine, and a period that must be stopped is
// simply ended. A job runs its periods one after another as the serial sweep does, so that the
// memory the first one faulted in serves the next: a fresh process for every period ran the same
// instructions but paid again for fresh memory (28,000 page faults instead of 13,000 for 8
// periods of 128 × 128 cells), a quarter more CPU time than the serial sweep.
#pragma once
#include <vector>

#include "batch/job_folder.hpp"
#include "batch/period_outcome.hpp"
#include "batch/period_run.hpp"

namespace sheet::batch {

// Unless the user chose a thread count (SHEET_THREADS or OMP_NUM_THREADS), makes the engine
// runs of this process use their share of the machine's cores when `processes` processes run
// periods on it at once (the results do not depend on the number of threads).
void take_share_of_cores(int processes);

// The number of periods run at once for the option --jobs N over `periods` periods: N, all
// processors for 0, never more than the periods.
int job_count(int jobs_option, std::size_t periods);

// Runs the periods T (1-based tags in list order) up to `jobs` at once in child processes, each
// period in a job folder of its own in `places.jobs`. In list order, each period's files are
// moved into `places.staged` and its outcome handed to `commit`. When a
// period fails, no later period is started and the running later ones are ended; the earlier
// ones still finish, so the first failure in list order is the one committed. Every job folder
// is gone when this returns or throws.
void run_period_jobs(const PeriodWork& work, const std::vector<float>& T, int jobs, const SweepPlaces& places,
                     const CommitOutcome& commit);

}  // namespace sheet::batch
