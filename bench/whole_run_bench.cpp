// A whole 256 × 256 modelling run (set-up, kernel step, 50 solver passes, output), with one thread
// and with all the machine's threads, in the same benchmark run; first the solver pass against
// four bare transforms (solver_pass_bench beside this program, with one thread).
//
// Two further figures tell where the ratio comes from: the same run stopped after its first pass
// (the difference is what 49 passes cost), and the machine's own gain from its threads on bare
// FFTW transforms, each thread transforming an array of its own (no splitting, no waiting): the
// passes are transforms, and cannot gain more than that.
//
// Each run is a child process running the modelling procedure on a conductive block in a 10 S
// sheet (the sample deck's block, padded with normal cells to 256 × 256), with SHEET_THREADS set
// in the child only. The runs alternate, one thread and all threads, so that a change of machine
// load hits both alike; printed are the median wall times, the median of the ratios pair by pair,
// and the largest peak resident memory of a run (the child's own, as the system accounts it).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fftw3.h>

#include "engine/fft/worker_pool.hpp"
#include "engine/run/sheetmodel.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultPairs = 3;

const char* const kDeck =
    "Conductive block in a 10 S sheet over a three-layer earth\n"
    "&GEN_DESCRIPTION ILN=12, JLN=10, DX=5000., DY=5000., NPOINT=1, POINT='Centre', XPNT=6.5, YPNT=5.5 &END\n"
    "&EMBED_STRUCTURE NLAYER=3, DZ=0., 20000., 80000., SIGMA=0., 0.002, 0.05, 0.5 &END\n"
    "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000. &END\n"
    "10. 10. 10. 10. 10. 10. 10. 10. 10. 10.\n"
    "10. 10. 10. 10. 10. 10. 10. 10. 10. 10.\n"
    "10. 50. 50. 50. 50. 50. 50. 50. 50. 10.\n"
    "10. 50. 200. 200. 200. 200. 200. 200. 50. 10.\n"
    "10. 50. 200. 200. 200. 200. 200. 200. 50. 10.\n"
    "10. 50. 200. 200. 200. 200. 200. 200. 50. 10.\n"
    "10. 50. 200. 200. 200. 200. 200. 200. 50. 10.\n"
    "10. 50. 200. 200. 200. 200. 200. 200. 50. 10.\n"
    "10. 50. 200. 200. 200. 200. 200. 200. 50. 10.\n"
    "10. 50. 50. 50. 50. 50. 50. 50. 50. 10.\n"
    "10. 10. 10. 10. 10. 10. 10. 10. 10. 10.\n"
    "10. 10. 10. 10. 10. 10. 10. 10. 10. 10.\n";

// Grid, file names, new files, step 0, no convergence test (EPS0 = 0) and `passes` passes, period,
// polarisation.
std::string answers(int passes) {
    return "256 256\nrun\nblock.dat\nrun\nrun\nintllocl\n0\n0. " + std::to_string(passes) + "\n100.\nx\n";
}

struct Outcome {
    double seconds = 0.0;
    double cpu_seconds = 0.0;  // user and system, all threads
    long peak_kb = 0;
    bool ok = false;
};

// The modelling procedure with `passes` passes in a child process in folder `dir`, with `threads`
// threads.
Outcome whole_run(const fs::path& dir, int threads, int passes) {
    for (const char* f : {"RUN.PRN", "run.wkf", "run.wkg"}) fs::remove(dir / f);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        fs::current_path(dir);
        ::setenv("SHEET_THREADS", std::to_string(threads).c_str(), 1);
        std::istringstream keyboard(answers(passes));
        std::ostringstream screen;
        try {
            sheet::engine::run_sheetmodel(keyboard, screen);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto cpu = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpu(usage.ru_utime) + cpu(usage.ru_stime),
            usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// solver_pass_bench, which lies beside this program, with one thread.
void solver_pass(const char* self) {
    const fs::path program = fs::absolute(self).parent_path() / "solver_pass_bench";
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("SHEET_THREADS", "1", 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("solver_pass_bench did not run\n");
}

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

// Seconds for `threads` threads each running `count` bare in-place 512 × 512 transforms of an
// array of its own, planned beforehand.
double bare_transforms(int threads, int count) {
    constexpr int n = 512;
    std::vector<fftwf_complex*> a(static_cast<std::size_t>(threads));
    std::vector<fftwf_plan> plans;
    for (auto& array : a) {
        array = fftwf_alloc_complex(n * n);
        plans.push_back(fftwf_plan_dft_2d(n, n, array, array, FFTW_FORWARD, FFTW_MEASURE));
        for (int e = 0; e < n * n; ++e) array[e][0] = array[e][1] = 1.0f / static_cast<float>(1 + e % 7);
    }
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (const fftwf_plan plan : plans)
        workers.emplace_back([plan, count] {
            for (int k = 0; k < count; ++k) fftwf_execute(plan);
        });
    for (auto& w : workers) w.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::size_t k = 0; k < a.size(); ++k) {
        fftwf_destroy_plan(plans[k]);
        fftwf_free(a[k]);
    }
    return seconds;
}

// The throughput of bare transforms on `threads` threads against one thread (median of rounds).
double transform_gain(int threads) {
    constexpr int count = 100, rounds = 5;
    std::vector<double> gain;
    for (int r = 0; r < rounds; ++r)
        gain.push_back(threads * bare_transforms(1, count) / bare_transforms(threads, count));
    return median(gain);
}

struct Times {
    std::vector<double> one, many, ratio, cpu_one, cpu_many;
    void add(const Outcome& a, const Outcome& b) {
        one.push_back(a.seconds);
        many.push_back(b.seconds);
        ratio.push_back(b.seconds / a.seconds);
        cpu_one.push_back(a.cpu_seconds);
        cpu_many.push_back(b.cpu_seconds);
    }
};

int pairs_from(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--pairs") return std::max(1, std::atoi(argv[2]));
    return kDefaultPairs;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = pairs_from(argc, argv);
    solver_pass(argv[0]);

    const int all = sheet::fft::thread_count_from_environment();
    const fs::path dir = fs::temp_directory_path() / ("whole_run_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "block.dat") << kDeck;
    std::printf("\nWhole run, grid 256 x 256, 50 passes: 1 thread against %d threads, %d pairs\n", all, pairs);

    Times full, first_pass;
    long peak_kb = 0;
    bool ok = true;
    for (int p = -1; p < pairs; ++p) {  // p = −1 warms up
        const Outcome a = whole_run(dir, 1, 50), b = whole_run(dir, all, 50);
        const Outcome c = whole_run(dir, 1, 1), d = whole_run(dir, all, 1);
        ok = ok && a.ok && b.ok && c.ok && d.ok;
        peak_kb = std::max({peak_kb, a.peak_kb, b.peak_kb});
        if (p < 0) continue;
        full.add(a, b);
        first_pass.add(c, d);
    }
    fs::remove_all(dir);
    if (!ok) {
        std::printf("a run failed\n");
        return 1;
    }
    std::printf("  wall  1 thread median %.3f s   %d threads median %.3f s   ratio (median of pairs) %.2f\n",
                median(full.one), all, median(full.many), median(full.ratio));
    std::printf("  CPU   1 thread median %.3f s   %d threads median %.3f s: the threads busy %.0f %% of the run\n",
                median(full.cpu_one), all, median(full.cpu_many),
                100.0 * median(full.cpu_many) / (all * median(full.many)));
    std::printf("  peak resident memory of a run: %.1f MB\n", static_cast<double>(peak_kb) / 1024.0);
    std::printf("  stopped after the first pass: 1 thread %.3f s   %d threads %.3f s   ratio %.2f\n",
                median(first_pass.one), all, median(first_pass.many), median(first_pass.ratio));
    const double passes_one = median(full.one) - median(first_pass.one);
    const double passes_many = median(full.many) - median(first_pass.many);
    std::printf("  the other 49 passes:          1 thread %.3f s   %d threads %.3f s   ratio %.2f\n", passes_one, all,
                passes_many, passes_many / passes_one);
    if (all > 1)
        std::printf(
            "  the machine: bare 512 x 512 transforms, one array a thread, %d threads do %.2f times the work "
            "of one\n",
            all, transform_gain(all));
    return 0;
}
