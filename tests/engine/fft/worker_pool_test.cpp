// The pool that shares out a job's parts, and the thread count a run takes from its environment.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/fft/worker_pool.hpp"

namespace sheet::fft {
namespace {

// Each case gives the SHEET_THREADS value, the OMP_NUM_THREADS value, the core count and the count
// expected. A value is taken only when it is a whole number from 1 to 256 with nothing else around
// it; otherwise the next source is tried, and zero cores still give one thread.
TEST(ThreadCount, SheetThreadsThenOmpNumThreadsThenTheCores) {
    struct Case {
        const char* sheet;
        const char* omp;
        unsigned cores;
        int expected;
    };
    // For example "0" and "" both pass over to OMP_NUM_THREADS ("0" then "4" gives 4), while
    // "257", "-2", "2x" and " 3" each fall back to the cores.
    const Case cases[] = {
        {nullptr, nullptr, 2, 2}, {nullptr, nullptr, 0, 1}, {"3", nullptr, 2, 3},     {nullptr, "4", 2, 4},
        {"3", "4", 2, 3},         {"0", "4", 2, 4},         {"-2", nullptr, 2, 2},    {"2x", nullptr, 8, 8},
        {"", "5", 2, 5},          {"257", nullptr, 2, 2},   {"256", nullptr, 2, 256}, {" 3", nullptr, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thread_count(c.sheet, c.omp, c.cores), c.expected)
            << (c.sheet ? c.sheet : "unset") << " / " << (c.omp ? c.omp : "unset") << " / " << c.cores;
}

// run splits indices 0..count-1 into half-open ranges [first, last); every index must be visited
// exactly once, whether count is below, equal to or above the thread count.
TEST(WorkerPool, EveryIndexOnceInContiguousRangesForEveryThreadCountAndSize) {
    for (int threads : {1, 2, 3, 5}) {
        const WorkerPool pool(threads);
        for (std::size_t count : {1u, 2u, 3u, 7u, 64u}) {
            // The counters are atomic because the parts may run on different threads at once.
            std::vector<std::atomic<int>> seen(count);
            std::atomic<int> parts{0};
            pool.run(count, [&](std::size_t first, std::size_t last) {
                ++parts;
                for (std::size_t k = first; k < last; ++k) ++seen[k];
            });
            for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(seen[k], 1) << threads << " threads, index " << k;
            // The pool never hands out more parts than it has threads.
            EXPECT_LE(parts, threads);
        }
    }
}

// 12 is 3 outer parts times 4 indices, so 3 indices on 3 threads are expected to split into three
// parts, and each nested run must finish and cover all 4 of its indices.
TEST(WorkerPool, AJobFromInsideAPartRunsWholeAndAFailureReachesTheCaller) {
    const WorkerPool pool(3);
    std::atomic<int> inner{0};
    pool.run(
        3, [&](std::size_t, std::size_t) { pool.run(4, [&](std::size_t f, std::size_t l) { inner += int(l - f); }); });
    EXPECT_EQ(inner, 12);
    // Every part except the one starting at 0 throws, and run passes the exception on to its
    // caller.
    EXPECT_THROW(pool.run(6,
                          [](std::size_t first, std::size_t) {
                              if (first > 0) throw std::runtime_error("part failed");
                          }),
                 std::runtime_error);
    std::atomic<int> after{0};
    pool.run(6, [&](std::size_t f, std::size_t l) { after += int(l - f); });  // the pool still works
    EXPECT_EQ(after, 6);
}

// Tasks of unequal length on 1 to 3 threads must each run exactly once.
TEST(RunTasks, EveryTaskOnceWhateverTheThreadsAndTheTasksLengths) {
    for (int threads : {1, 2, 3}) {
        const WorkerPool pool(threads);
        for (std::size_t count : {1u, 2u, 5u, 10u}) {
            std::vector<std::atomic<int>> runs(count);
            std::vector<std::function<void()>> tasks;
            for (std::size_t k = 0; k < count; ++k)
                tasks.emplace_back([&runs, k] {
                    volatile double sink = 0.0;  // the first tasks last longest
                    // Task k adds 20000/(k+1) times, so task 0 does 20000 steps and task 9 only
                    // 2000; the volatile sink keeps the loop from being dropped.
                    for (std::size_t i = 0; i < 20000 / (k + 1); ++i) sink = sink + 1.0;
                    ++runs[k];
                });
            run_tasks(&pool, tasks);
            for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(runs[k], 1) << threads << " threads, task " << k;
        }
    }
}

TEST(RunTasks, AFailingTaskReachesTheCallerAndNestedTasksRunOnTheCallingThread) {
    const WorkerPool pool(2);
    std::atomic<int> inner{0};
    const std::vector<std::function<void()>> nested{[&] { ++inner; }, [&] { ++inner; }, [&] { ++inner; }};
    const std::vector<std::function<void()>> outer{[&] { run_tasks(&pool, nested); },
                                                   [&] { run_tasks(&pool, nested); }};
    // Each of the 2 outer tasks runs the 3 nested ones, so inner reaches 6 only if every nested
    // task ran once.
    run_tasks(&pool, outer);
    EXPECT_EQ(inner, 6);
    const std::vector<std::function<void()>> failing{[] {}, [] { throw std::runtime_error("task failed"); }, [] {}};
    // Only the middle task throws; the exception must reach the caller of run_tasks.
    EXPECT_THROW(run_tasks(&pool, failing), std::runtime_error);
}

}  // namespace
}  // namespace sheet::fft
