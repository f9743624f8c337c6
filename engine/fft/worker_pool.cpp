/*
 * Runs one job at a time across a fixed set of threads. The constructor starts threads − 1 workers
 * that wait in Shared::work. run publishes the job under the mutex, wakes the workers, computes
 * part 0 itself and waits for all of them. A generation counter announces each job, a running
 * counter reports when every worker is done, and the first exception of any part is rethrown to
 * the caller.
 */
#include "engine/fft/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sheet::fft {

namespace {

constexpr int kMaxThreads = 256;

// Part t of n of 0..count−1.
std::size_t range_start(std::size_t count, int t, int n) {
    // Multiplies before dividing, so the ranges differ in size by at most one: count 10, n 3 gives
    // starts 0, 3, 6, 10.
    return count * static_cast<std::size_t>(t) / static_cast<std::size_t>(n);
}

}  // namespace

struct WorkerPool::Shared {
    std::mutex busy;  // held by the caller whose job the workers run

    std::mutex m;
    std::condition_variable start, finished;
    // Points at the caller's function; it stays valid because run returns only after running has
    // dropped to 0.
    const std::function<void(std::size_t, std::size_t)>* job = nullptr;
    std::size_t count = 0;
    // Raised once per job; a worker compares it with the last value it saw, so it runs each job
    // once and a wake-up without a new job does nothing.
    unsigned long generation = 0;
    int running = 0;
    bool stop = false;
    std::exception_ptr error;
    std::vector<std::jthread> workers;

    // Ranges may be empty: count 2 over 4 threads gives thread 0 [0,0), thread 1 [0,1), thread 2
    // [1,1), thread 3 [1,2).
    void run_part(int t, int n, const std::function<void(std::size_t, std::size_t)>& part, std::size_t total) {
        const std::size_t first = range_start(total, t, n), last = range_start(total, t + 1, n);
        if (first == last) return;
        try {
            part(first, last);
        } catch (...) {
            const std::lock_guard lock(m);
            if (!error) error = std::current_exception();
        }
    }

    void work(int t, int n) {
        unsigned long seen = 0;
        for (;;) {
            const std::function<void(std::size_t, std::size_t)>* part = nullptr;
            std::size_t total = 0;
            {
                std::unique_lock lock(m);
                // The predicate also covers a notify sent before this thread waited, because the
                // generation has already changed by then.
                start.wait(lock, [&] { return stop || generation != seen; });
                if (stop) return;
                seen = generation;
                part = job;
                total = count;
            }
            // Runs outside the lock so that the parts run side by side.
            run_part(t, n, *part, total);
            const std::lock_guard lock(m);
            if (--running == 0) finished.notify_one();
        }
    }
};

WorkerPool::WorkerPool(int threads) : threads_(threads < 1 ? 1 : threads), shared_(std::make_unique<Shared>()) {
    shared_->workers.reserve(static_cast<std::size_t>(threads_ - 1));
    for (int t = 1; t < threads_; ++t)
        shared_->workers.emplace_back([s = shared_.get(), t, n = threads_] { s->work(t, n); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(shared_->m);
        shared_->stop = true;
    }
    shared_->start.notify_all();
    shared_->workers.clear();  // joins
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& part) const {
    if (count == 0) return;
    // Without the lock, because a job is already running, this job runs on the calling thread.
    std::unique_lock busy(shared_->busy, std::try_to_lock);
    if (threads_ == 1 || count == 1 || !busy.owns_lock()) {
        part(0, count);
        return;
    }
    Shared& s = *shared_;
    {
        const std::lock_guard lock(s.m);
        s.job = &part;
        s.count = count;
        s.running = threads_ - 1;
        s.error = nullptr;
        ++s.generation;
    }
    s.start.notify_all();
    s.run_part(0, threads_, part, count);
    std::unique_lock lock(s.m);
    s.finished.wait(lock, [&] { return s.running == 0; });
    s.job = nullptr;
    // Clears error, so the next job starts without this one's exception.
    if (s.error) std::rethrow_exception(std::exchange(s.error, nullptr));
}

void run_tasks(const WorkerPool* pool, std::span<const std::function<void()>> tasks) {
    if (pool == nullptr) {
        for (const auto& task : tasks) task();
        return;
    }
    // Each thread takes the next task not yet taken until none is left, so that tasks of unequal
    // length keep every thread busy.
    std::atomic<std::size_t> next{0};
    // Three tasks on an 8-thread pool give count 3, so only three threads get a non-empty range;
    // they ignore the range and pull tasks from next.
    const std::size_t threads = std::min(tasks.size(), static_cast<std::size_t>(pool->threads()));
    pool->run(threads, [&](std::size_t, std::size_t) {
        for (std::size_t k = next++; k < tasks.size(); k = next++) tasks[k]();
    });
}

int thread_count(const char* sheet_threads, const char* omp_num_threads, unsigned cores) {
    for (const char* text : {sheet_threads, omp_num_threads}) {
        if (text == nullptr) continue;
        int n = 0;
        const char* end = text + std::strlen(text);
        const auto [ptr, ec] = std::from_chars(text, end, n);
        // The whole text must be digits, so "4x", " 4" and "+4" are rejected, as are 0 and 300.
        if (ec == std::errc() && ptr == end && n >= 1 && n <= kMaxThreads) return n;
    }
    return cores < 1 ? 1 : static_cast<int>(cores < kMaxThreads ? cores : kMaxThreads);
}

int thread_count_from_environment() {
    return thread_count(std::getenv("SHEET_THREADS"), std::getenv("OMP_NUM_THREADS"),
                        std::thread::hardware_concurrency());
}

}  // namespace sheet::fft
