// A 256 × 256 plane-wave solve through the engine core, in memory: no work file, no kernel file, no
// console. The model is the whole-run benchmark's (a conductive block of 50 S and 200 S in a 10 S
// sheet over a three-layer earth, 5 km cells, T = 100 s), built in code, and the solve makes the
// same number of passes (EPS0 = 1e-30, never met; IT_MAX = passes − 1). Prints the passes, the wall time of the
// operator (the kernel step) and of the solve, and the peak resident memory of the process as the
// system accounts it, so that the program can be compared with the modelling program on that deck.
//
//   core_solve_bench [PASSES] [THREADS]     (50 passes and 1 thread when not given)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/solve.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kN = 256;

void fill(sheet::core::Model& m, int i0, int i1, int j0, int j1, float S) {
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) m.S[static_cast<std::size_t>(i - 1) * kN + (j - 1)] = S;
}

// The deck's 12 × 10 region in the middle of the grid: a 50 S halo one cell wide round 200 S.
sheet::core::Model block_model() {
    sheet::core::Model m;
    m.grid = {kN, kN, 5000.0f, 5000.0f};
    m.S.assign(m.grid.cells(), 10.0f);
    m.Sn.assign(m.grid.cells(), 10.0f);
    m.Snorm = 10.0f;
    m.earth = {0.0, {20000.0, 80000.0}, {0.002, 0.05, 0.5}};
    const int i0 = kN / 2 - 6, j0 = kN / 2 - 5;
    fill(m, i0 + 2, i0 + 9, j0 + 1, j0 + 8, 50.0f);
    fill(m, i0 + 3, i0 + 8, j0 + 2, j0 + 7, 200.0f);
    return m;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 50;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 1;
    const sheet::core::Model m = block_model();

    auto start = Clock::now();
    const sheet::core::Operator op(m, 100.0f, threads);
    const double kernel_seconds = seconds_since(start);
    start = Clock::now();
    const sheet::core::Fields f = sheet::core::solve(op, m, sheet::core::PlaneWave{0.0f}, {1e-30f, passes - 1});
    const double solve_seconds = seconds_since(start);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("grid %d x %d, %d thread(s): %d passes, EPS %.3g\n", kN, kN, threads, f.passes, f.error);
    std::printf("operator %.2f s, solve %.2f s, peak resident memory %.1f MB\n", kernel_seconds, solve_seconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
