// One solver pass (QX_ITER steps a to d) on a 256 × 256 grid, with its kernel file and work file
// on disk, against four bare FFTW 512 × 512 single-precision complex transforms measured in the
// same run; with more than one thread (SHEET_THREADS, OMP_NUM_THREADS or the cores), also the
// same pass on one thread.
//
// The reference, bare4, is four in-place interleaved 512 × 512 complex transforms planned with
// FFTW_MEASURE (FFTW's best case). The pass is what QX_ITER runs per iteration: two source
// spectra of R·U (U held in memory), two tensor applications with the spectra held in memory,
// the initial approximation added, the norms summed and the new iterate written to the kernel
// file. Every repetition times them one after the other, so that a change of machine load hits
// all alike; printed are the median and minimum of each and the median over the repetitions of
// pass/bare4 (and of the pass on all threads against the pass on one), in wall-clock time and in
// the CPU time of the calling thread (user and system: the file transfers count), which a
// machine shared with other work disturbs less. The files live in a folder of their own under
// the system's temporary folder and are removed at the end (they stay in the page cache, as
// they do in a run on a machine with memory to spare).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fftw3.h>
#include <time.h>
#include <unistd.h>

#include "engine/fft/worker_pool.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/solve/iteration.hpp"

namespace {

namespace fs = std::filesystem;
using namespace sheet;
using namespace sheet::engine;
using Clock = std::chrono::steady_clock;

constexpr int kNX = 256, kNY = 256;
constexpr int kRepetitions = 21;

// CPU time of the calling thread in milliseconds.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Times of one kind (wall or CPU) of the measurements.
struct Times {
    std::vector<double> bare4, pass, ratio, one, threads_gain;
    void add(double b, double p) {
        bare4.push_back(b);
        pass.push_back(p);
        ratio.push_back(p / b);
    }
    void add_one_thread(double p1) {
        one.push_back(p1);
        threads_gain.push_back(pass.back() / p1);
    }
};

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

void fill_random(std::span<float> a, std::mt19937& rng, float size) {
    std::uniform_real_distribution<float> u(-size, size);
    for (float& v : a) v = u(rng);
}

// The solver's files `name`.wkf and `name`.wkg, new, and a workspace with `threads` threads.
struct PassFiles {
    fft::GridShape shape{kNX, kNY};
    RunFiles files{shape};
    Workspace workspace;
    PassFiles(int threads, const std::string& name) : workspace(shape, threads) {
        files.work.name = name + ".wkf";
        files.kernel.name = name + ".wkg";
        files.work.store().open('n', files.work.name);
        files.kernel.store().open('n', files.kernel.name);
    }
    ~PassFiles() {
        files.work.store().close();
        files.kernel.store().close();
    }
};

// The kernel file of `f`: a contrast plane, an initial approximation, an iterate in slot a and
// the three electric spectra, all random (the same in every call).
void prepare_files(PassFiles& f) {
    std::mt19937 rng(1);
    const KernelFilePlan& k = f.files.kernel.plan();
    std::vector<float> re(f.shape.nxy()), im(f.shape.nxy());
    PlaneFile units = f.files.kernel.by_unit();
    fill_random(re, rng, 0.9f);
    units.write(k.contrast, re);
    for (std::int32_t unit : {k.initial_x, k.initial_y}) {
        fill_random(re, rng, 1.0f);
        fill_random(im, rng, 1.0f);
        units.write(unit, re, im);
    }
    fft::DoubledGrid spectrum(f.shape);
    KernelFileSpectra spectra(f.files.kernel.store(), f.files.kernel.name, f.shape);
    for (std::int32_t unit : {k.JSxx, k.JSxy, k.JSyy}) {
        fill_random(spectrum.re(), rng, 1e-3f);
        fill_random(spectrum.im(), rng, 1e-3f);
        spectra.write(unit, spectrum.re(), spectrum.im());
    }
}

// Files and a workspace of their own, with `threads` threads, on files `name`.wkf and
// `name`.wkg, and their pass: one application of the system operator to a vector.
class PassRun {
public:
    PassRun(int threads, const std::string& name) : files_(threads, name) { prepare_files(files_); }
    int threads() const { return files_.workspace.workers().threads(); }
    double pass() {
        Convolution op = files_.workspace.convolution(files_.files.spectra());
        apply_system(op, R_, v_, y_);
        return y_.re[0];
    }

private:
    PassFiles files_;
    KrylovVector v_ = solver_vector(files_.shape.nxy());
    KrylovVector y_ = solver_vector(files_.shape.nxy());
    GridPlane R_ = contrast();

    GridPlane contrast() {
        GridPlane R(files_.shape.nxy());
        files_.files.kernel.read_contrast(R);
        return R;
    }
};

// Wall and CPU time of the calling thread of `work`, in milliseconds.
struct Timing {
    double wall = 0.0, cpu = 0.0;
};
template <class Work>
Timing timed(Work work) {
    const auto t0 = Clock::now();
    const double c0 = thread_ms();
    work();
    const double cpu = thread_ms() - c0;
    return {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), cpu};
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("solver_pass_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    std::mt19937 rng(2);
    {
        PassRun run(fft::thread_count_from_environment(), "bench");
        std::optional<PassRun> one_thread;
        if (run.threads() > 1) one_thread.emplace(1, "bench1");
        std::printf("Solver pass, grid %d x %d (doubled %d x %d), %d thread(s), %d repetitions\n", kNX, kNY, 2 * kNX,
                    2 * kNY, run.threads(), kRepetitions);

        const int n = 2 * kNX;
        const std::size_t floats = 2 * static_cast<std::size_t>(n) * n;
        float* bare = fftwf_alloc_real(floats);
        auto* bare_complex = reinterpret_cast<fftwf_complex*>(bare);
        auto start = Clock::now();
        fftwf_plan bare_plan = fftwf_plan_dft_2d(n, n, bare_complex, bare_complex, FFTW_FORWARD, FFTW_MEASURE);
        std::printf("planning: bare (FFTW_MEASURE) %.2f s\n",
                    std::chrono::duration<double>(Clock::now() - start).count());
        std::vector<float> input(floats);
        fill_random(input, rng, 1.0f);

        Times wall, cpu;
        double sink = 0.0;
        for (int r = -1; r < kRepetitions; ++r) {  // r = −1 warms up
            std::memcpy(bare, input.data(), floats * sizeof(float));
            const Timing b = timed([&] {
                for (int t = 0; t < 4; ++t) fftwf_execute(bare_plan);
            });
            const Timing p = timed([&] { sink += run.pass(); });
            const Timing p1 = one_thread ? timed([&] { sink += one_thread->pass(); }) : Timing{};
            if (r < 0) continue;
            wall.add(b.wall, p.wall);
            cpu.add(b.cpu, p.cpu);
            if (!one_thread) continue;
            wall.add_one_thread(p1.wall);
            cpu.add_one_thread(p1.cpu);
        }
        for (auto [name, t] : {std::pair{"wall", &wall}, std::pair{"CPU ", &cpu}}) {
            std::printf("  %s  bare4 median %7.3f ms  min %7.3f ms   pass median %7.3f ms  min %7.3f ms\n", name,
                        median(t->bare4), *std::ranges::min_element(t->bare4), median(t->pass),
                        *std::ranges::min_element(t->pass));
            std::printf("        pass / bare4: median %5.2f, of the minima %5.2f\n", median(t->ratio),
                        *std::ranges::min_element(t->pass) / *std::ranges::min_element(t->bare4));
            if (!one_thread) continue;
            std::printf("        pass on 1 thread median %7.3f ms; pass on %d / on 1 thread: median %5.2f\n",
                        median(t->one), run.threads(), median(t->threads_gain));
        }
        std::printf("(checksum %g)\n", sink);
        fftwf_destroy_plan(bare_plan);
        fftwf_free(bare);
    }
    fs::current_path(previous);
    fs::remove_all(dir);
    return 0;
}
