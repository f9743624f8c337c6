// A small pool of threads that share out the parts of one job, and the number of threads a run
// uses.
//
// The pool is std::thread based rather than OpenMP: OpenMP keeps its thread count as state of
// the whole process, while a sweep may run several engines side by side, each with a pool of its
// own size. Work is shared out in fixed contiguous ranges, so which thread computes a value
// never depends on timing; every part writes only its own outputs, so a result depends at most
// on the number of threads, never on the run.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <span>

namespace sheet::fft {

class WorkerPool {
public:
    // `threads` ≥ 1 threads in all: the caller's own and threads − 1 started here.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return threads_; }

    // Calls part(first, last) on ranges that cover 0..count−1 once, in contiguous ranges of
    // nearly equal size, one per thread (thread t takes [t·count/n, (t+1)·count/n)), and
    // returns when all are done. The first exception of a part is rethrown here. A job started
    // from inside a part, or while another caller's job runs, runs whole on the calling thread.
    void run(std::size_t count, const std::function<void(std::size_t first, std::size_t last)>& part) const;

private:
    struct Shared;
    int threads_;
    std::unique_ptr<Shared> shared_;
};

// Runs each task once, side by side on the pool's threads (in order on the caller's thread
// without a pool): each thread takes the next task as it becomes free, so put the longest first.
// Each task must write only outputs of its own; which thread runs it then changes nothing.
void run_tasks(const WorkerPool* pool, std::span<const std::function<void()>> tasks);

// The thread count of a run from the values of SHEET_THREADS and OMP_NUM_THREADS (nullptr when
// unset): the first that is a whole number from 1 to 256, SHEET_THREADS first; otherwise
// `cores` (at least 1).
int thread_count(const char* sheet_threads, const char* omp_num_threads, unsigned cores);

// thread_count of this process's environment and cores.
int thread_count_from_environment();

}  // namespace sheet::fft
