// Cost of the operator application on a 256 × 256 grid (doubled grid 512 × 512), against bare
// FFTW 512 × 512 single-precision complex transforms measured in the same run.
//
// For each planner rigour (FFTW_ESTIMATE, FFTW_MEASURE) every repetition times, one after the
// other (so that a change of machine load hits all of them alike):
//   bare4   four in-place interleaved 512 × 512 complex transforms (fftwf_plan_dft_2d);
//   full4   four whole transforms of a doubled-grid array through the run's plan (split arrays);
//   apply   one tensor application with its back transform and corner extraction;
//   pass    what one solver pass does with the operator: two source spectra, two tensor
//           applications with back transforms and corners (four transforms in all).
// It prints the median and the minimum of each, and the median over the repetitions of each
// time divided by the bare4 time of the same repetition. The spectra live in a
// MemorySpectrumStore, so file transfers are not counted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <fftw3.h>
#include <sys/resource.h>

#include "engine/fft/fft_plan.hpp"
#include "engine/fft/operator_application.hpp"
#include "engine/fft/spectrum_store.hpp"

namespace {

using namespace sheet::fft;
using Clock = std::chrono::steady_clock;

constexpr GridShape kShape{256, 256};
constexpr int kRepetitions = 31;

double ms_of(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

void fill_random(std::span<float> a, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (float& v : a) v = u(rng);
}

struct Series {
    const char* name;
    std::function<void()> work;
    std::vector<double> ms;
};

void run(PlanRigour rigour, const char* name, unsigned fftw_flags) {
    std::printf("%s\n", name);
    std::mt19937 rng(1);

    const int n = kShape.doubled_nx();
    const std::size_t bare_floats = 2 * kShape.ntot();
    float* bare = fftwf_alloc_real(bare_floats);
    auto* bare_complex = reinterpret_cast<fftwf_complex*>(bare);
    auto start = Clock::now();
    fftwf_plan bare_plan = fftwf_plan_dft_2d(n, n, bare_complex, bare_complex, FFTW_FORWARD, fftw_flags);
    const double bare_planning = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    const FftPlan plan(kShape, rigour);
    const double grid_planning = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  planning: bare %.2f s, doubled grid (three plans) %.2f s\n", bare_planning,
                grid_planning);

    std::vector<float> input(bare_floats);
    fill_random(input, rng);
    MemorySpectrumStore store(kShape);
    DoubledGrid p(kShape), work(kShape);
    for (int u : {unit::JSxx, unit::JSxy, unit::JSyy, unit::source_x, unit::source_y}) {
        fill_random(p.re(), rng);
        fill_random(p.im(), rng);
        store.write(u, p.re(), p.im());
    }
    std::vector<float> gre(kShape.nxy()), gim(kShape.nxy()), ure(kShape.nxy()), uim(kShape.nxy());
    fill_random(gre, rng);
    fill_random(gim, rng);
    const ConstPlaneView g{gre, gim};
    const PlaneView u{ure, uim};

    Series series[] = {
        {"bare4", [&] { for (int k = 0; k < 4; ++k) fftwf_execute(bare_plan); }, {}},
        {"full4", [&] { for (int k = 0; k < 4; ++k) plan.transform(p); }, {}},
        {"apply", [&] { apply_tensor(plan, store, tensor::electric_x, IdentityTerm::none, p, work, u); }, {}},
        {"pass",
         [&] {
             store_source_spectrum(plan, Source::x, g, work, store);
             store_source_spectrum(plan, Source::y, g, work, store);
             apply_tensor(plan, store, tensor::electric_x, IdentityTerm::none, p, work, u);
             apply_tensor(plan, store, tensor::electric_y, IdentityTerm::none, p, work, u);
         },
         {}},
    };
    for (int r = -1; r < kRepetitions; ++r) {  // r = −1 warms up
        for (Series& s : series) {
            // Fresh random input each time, so that repeated transforms do not overflow.
            std::memcpy(bare, input.data(), bare_floats * sizeof(float));
            std::memcpy(p.re().data(), input.data(), p.size() * sizeof(float));
            std::memcpy(p.im().data(), input.data() + p.size(), p.size() * sizeof(float));
            const double ms = ms_of(s.work);
            if (r >= 0) s.ms.push_back(ms);
        }
    }
    const std::vector<double>& bare4 = series[0].ms;
    for (const Series& s : series) {
        std::vector<double> ratio(s.ms.size());
        for (std::size_t k = 0; k < ratio.size(); ++k) ratio[k] = s.ms[k] / bare4[k];
        std::printf("  %-6s median %8.3f ms  min %8.3f ms   / bare4: median %5.2f\n", s.name,
                    median(s.ms), *std::ranges::min_element(s.ms), median(ratio));
    }
    fftwf_destroy_plan(bare_plan);
    fftwf_free(bare);
}

}  // namespace

int main() {
    std::printf("Operator application, grid %d x %d (doubled %d x %d), %d repetitions\n", kShape.nx,
                kShape.ny, kShape.doubled_nx(), kShape.doubled_ny(), kRepetitions);
    run(PlanRigour::Estimate, "FFTW_ESTIMATE", FFTW_ESTIMATE);
    run(PlanRigour::Measure, "FFTW_MEASURE", FFTW_MEASURE);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %ld kB\n", usage.ru_maxrss);
    return 0;
}
