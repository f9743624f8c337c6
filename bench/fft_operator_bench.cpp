// Cost of the operator application on a 256 × 256 grid (doubled grid 512 × 512), against bare
// FFTW 512 × 512 single-precision complex transforms measured in the same run.
//
// The reference, bare4, is four in-place interleaved 512 × 512 complex transforms planned with
// FFTW_MEASURE (fftwf_plan_dft_2d: FFTW's best case). Against it, with the run's plan made with
// FFTW_ESTIMATE (the engine's choice: the same numbers in every run) and with FFTW_MEASURE:
//   full4   four whole transforms of a doubled-grid array (split arrays);
//   apply   one tensor application with its back transform and corner extraction;
//   pass    what one solver pass does with the operator: two source spectra, two tensor
//           applications with back transforms and corners (four transforms in all).
// Every repetition times all of them one after the other, so that a change of machine load hits
// all alike; printed are the median and the minimum of each, the median over the repetitions of
// each time divided by the bare4 time of the same repetition, and the ratio of the minima. The spectra live in
// a MemorySpectrumStore, so file transfers are not counted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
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
constexpr int kRepetitions = 41;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

void fill_random(std::span<float> a, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (float& v : a) v = u(rng);
}

struct Series {
    std::string name;
    std::function<void()> work;
    std::vector<double> ms;
};

// The run's plan, two doubled-grid arrays and a store with three kernel and two source spectra.
struct Operator {
    FftPlan plan;
    MemorySpectrumStore store{kShape};
    DoubledGrid p{kShape}, work{kShape};

    Operator(FftPlan run_plan, std::mt19937& rng) : plan(std::move(run_plan)) {
        for (int u : {unit::JSxx, unit::JSxy, unit::JSyy, unit::source_x, unit::source_y}) {
            fill_random(p.re(), rng);
            fill_random(p.im(), rng);
            store.write(u, p.re(), p.im());
        }
    }
};

}  // namespace

int main() {
    std::printf("Operator application, grid %d x %d (doubled %d x %d), %d repetitions\n", kShape.nx, kShape.ny,
                kShape.doubled_nx(), kShape.doubled_ny(), kRepetitions);
    std::mt19937 rng(1);

    const int n = kShape.doubled_nx();
    const std::size_t floats = 2 * kShape.ntot();
    float* bare = fftwf_alloc_real(floats);
    auto* bare_complex = reinterpret_cast<fftwf_complex*>(bare);
    auto start = Clock::now();
    fftwf_plan bare_plan = fftwf_plan_dft_2d(n, n, bare_complex, bare_complex, FFTW_FORWARD, FFTW_MEASURE);
    std::printf("planning: bare (FFTW_MEASURE) %.2f s", seconds_since(start));
    start = Clock::now();
    FftPlan estimate_plan(kShape, PlanRigour::Estimate);
    std::printf(", doubled grid FFTW_ESTIMATE %.3f s", seconds_since(start));
    start = Clock::now();
    FftPlan measure_plan(kShape, PlanRigour::Measure);
    std::printf(", FFTW_MEASURE %.3f s\n", seconds_since(start));
    Operator estimate(std::move(estimate_plan), rng);
    Operator measure(std::move(measure_plan), rng);

    std::vector<float> input(floats), gre(kShape.nxy()), gim(kShape.nxy());
    std::vector<float> ure(kShape.nxy()), uim(kShape.nxy());
    fill_random(input, rng);
    fill_random(gre, rng);
    fill_random(gim, rng);
    const ConstPlaneView g{gre, gim};
    const PlaneView u{ure, uim};

    std::vector<Series> series;
    series.push_back({"bare4",
                      [&] {
                          for (int k = 0; k < 4; ++k) fftwf_execute(bare_plan);
                      },
                      {}});
    for (auto [name, op] : {std::pair{"ESTIMATE", &estimate}, std::pair{"MEASURE", &measure}}) {
        Operator& o = *op;
        series.push_back({std::string("full4 ") + name,
                          [&o] {
                              for (int k = 0; k < 4; ++k) o.plan.transform(o.p);
                          },
                          {}});
        series.push_back(
            {std::string("apply ") + name,
             [&o, u] { apply_tensor(o.plan, o.store, tensor::electric_x, IdentityTerm::none, o.p, o.work, u); },
             {}});
        series.push_back({std::string("pass  ") + name,
                          [&o, g, u] {
                              store_source_spectrum(o.plan, Source::x, g, o.work, o.store);
                              store_source_spectrum(o.plan, Source::y, g, o.work, o.store);
                              apply_tensor(o.plan, o.store, tensor::electric_x, IdentityTerm::none, o.p, o.work, u);
                              apply_tensor(o.plan, o.store, tensor::electric_y, IdentityTerm::none, o.p, o.work, u);
                          },
                          {}});
    }

    for (int r = -1; r < kRepetitions; ++r) {  // r = −1 warms up
        for (Series& s : series) {
            // Fresh input each time, so that repeated transforms do not overflow.
            std::memcpy(bare, input.data(), floats * sizeof(float));
            for (Operator* o : {&estimate, &measure}) {
                std::memcpy(o->p.re().data(), input.data(), o->p.size() * sizeof(float));
                std::memcpy(o->p.im().data(), input.data() + o->p.size(), o->p.size() * sizeof(float));
            }
            const auto t0 = Clock::now();
            s.work();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (r >= 0) s.ms.push_back(ms);
        }
    }
    const std::vector<double>& bare4 = series.front().ms;
    for (const Series& s : series) {
        std::vector<double> ratio(s.ms.size());
        for (std::size_t k = 0; k < ratio.size(); ++k) ratio[k] = s.ms[k] / bare4[k];
        const double fastest = *std::ranges::min_element(s.ms);
        std::printf("  %-15s median %7.3f ms  min %7.3f ms   / bare4: median %5.2f, of the minima %5.2f\n",
                    s.name.c_str(), median(s.ms), fastest, median(ratio), fastest / *std::ranges::min_element(bare4));
    }
    fftwf_destroy_plan(bare_plan);
    fftwf_free(bare);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %ld kB (two operators, their stores and the bare array)\n", usage.ru_maxrss);
    return 0;
}
