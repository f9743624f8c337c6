// A place other than this process where the periods of a sweep can run (the ranks of an MPI
// run). The driver's dialogue, its checks and every output stay with the caller.
#pragma once
#include <vector>

#include "batch/period_run.hpp"

namespace sheet::batch {

class PeriodDistributor {
public:
    virtual ~PeriodDistributor() = default;

    // Runs every period of T (1-based tags in list order) and hands each outcome to `commit` in
    // list order. When a period fails, later outcomes are not committed.
    virtual void run(const PeriodWork& work, const std::vector<float>& T, const CommitOutcome& commit) = 0;
};

}  // namespace sheet::batch
