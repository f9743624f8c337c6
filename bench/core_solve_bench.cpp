// A plane-wave solve through the engine core, in memory: no work file, no kernel file, no console,
// on a square grid of 256 × 256 cells unless SIDE says otherwise (the large-grid table times 256,
// 512, 1024 and 2048 with 50 passes on all threads). The model is the whole-run benchmark's (a conductive block of 50 S and 200 S in a 10 S
// sheet over a three-layer earth, 5 km cells, T = 100 s), built in code, and the solve makes the
// same number of passes (EPS0 = 1e-30, never met; IT_MAX = passes − 1), or, with PASSES 0, runs
// to EPS0 = 1e-4. Prints the passes, the wall time of the operator (the kernel step) and of the
// solve, and the peak resident memory of the process as the system accounts it, so that the
// program can be compared with the modelling program on that deck, and the time per cell.
//
//   core_solve_bench [PASSES] [THREADS] [SIDE]   (50 passes, 1 thread, side 256 when not given;
//                                                 THREADS 0: all the machine's threads)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/solve.hpp"

namespace {

using Clock = std::chrono::steady_clock;

void fill(sheet::core::Model& m, int i0, int i1, int j0, int j1, float S) {
    const std::size_t n = static_cast<std::size_t>(m.grid.NX);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) m.S[static_cast<std::size_t>(i - 1) * n + (j - 1)] = S;
}

// The deck's 12 × 10 region in the middle of the grid: a 50 S halo one cell wide round 200 S.
sheet::core::Model block_model(int side) {
    sheet::core::Model m;
    m.grid = {side, side, 5000.0f, 5000.0f};
    m.S.assign(m.grid.cells(), 10.0f);
    m.Sn.assign(m.grid.cells(), 10.0f);
    m.Snorm = 10.0f;
    m.earth = {0.0, {20000.0, 80000.0}, {0.002, 0.05, 0.5}};
    const int i0 = side / 2 - 6, j0 = side / 2 - 5;
    fill(m, i0 + 2, i0 + 9, j0 + 1, j0 + 8, 50.0f);
    fill(m, i0 + 3, i0 + 8, j0 + 2, j0 + 7, 200.0f);
    return m;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 50;
    const int asked_threads = argc > 2 ? std::atoi(argv[2]) : 1;
    const int threads = asked_threads > 0 ? asked_threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int side = argc > 3 ? std::atoi(argv[3]) : 256;
    const sheet::core::Model m = block_model(side);

    auto start = Clock::now();
    const sheet::core::Operator op(m, 100.0f, threads);
    const double kernel_seconds = seconds_since(start);
    start = Clock::now();
    const sheet::core::Controls controls =
        passes > 0 ? sheet::core::Controls{1e-30f, passes - 1} : sheet::core::Controls{1e-4f, 100};
    const sheet::core::Fields f = sheet::core::solve(op, m, sheet::core::PlaneWave{0.0f}, controls);
    const double solve_seconds = seconds_since(start);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("grid %d x %d, %d thread(s): %d passes, EPS %.3g\n", side, side, threads, f.passes, f.error);
    std::printf("operator %.2f s, solve %.2f s, peak resident memory %.1f MB\n", kernel_seconds, solve_seconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    const double cells = static_cast<double>(side) * side;
    std::printf("time per cell %.2f us (operator %.2f, solve %.2f)\n", 1e6 * (kernel_seconds + solve_seconds) / cells,
                1e6 * kernel_seconds / cells, 1e6 * solve_seconds / cells);
    return 0;
}
