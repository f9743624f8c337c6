// The inversion's costs, in memory.
//
//   inversion_bench evaluation [N] [THREADS]   one misfit and one misfit-and-gradient evaluation
//                                              on an N × N grid (128), 6 periods, 49 stations
//   inversion_bench recovery [N] [THREADS] [ALPHA] [COOLING] [TARGET]
//                                              the synthetic recovery on N × N 2 km cells (64):
//                                              a 20 × 10-cell body of 300 S in 20 S, Z and T at
//                                              7 × 7 stations, 6 periods from 1 to 1000 s, noise
//                                              of the errors (2 % of sqrt|Zxy·Zyx|, 0.01 for T);
//                                              the weight α of the reference term (0.01), the
//                                              cooling factor (4) and the target RMS (1.1)
//
// Prints the wall times of the operators (the kernel steps, once per period), of the evaluations
// and of the inversion, the passes, and for the recovery its RMS, the correlation of the
// recovered log S with the true one over the region and the body's integrated conductance.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "invert/inversion.hpp"
#include "tests/invert/invert_models.hpp"

namespace {

using namespace sheet;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const std::vector<float> kPeriods{1.0f, 4.0f, 16.0f, 63.0f, 250.0f, 1000.0f};

struct Case {
    core::Model truth, start;
    invert::Data data;
};

Case body_case(int N) {
    Case c{invert::testing::background_model(N, N, 20.0f), invert::testing::background_model(N, N, 20.0f), {}};
    invert::testing::add_body(c.truth, {N / 2 - 9, N / 2 - 4}, {N / 2 + 10, N / 2 + 5}, 300.0f);
    c.data = invert::testing::synthetic_data(c.truth, kPeriods, invert::testing::station_lattice(c.truth.grid, 7, 7),
                                             {0.02, 0.01, 1.0});
    return c;
}

void evaluation(int N, int threads) {
    const Case c = body_case(N);
    const invert::Region region = invert::Region::rectangle(c.start.grid, {1, 1}, {N, N});
    auto t = Clock::now();
    const invert::Misfit misfit(c.start, c.data, region, {1e-5f, 300}, threads);
    const double operators = seconds_since(t);
    const std::vector<double> m = invert::log_conductance(region, c.truth.S);
    t = Clock::now();
    misfit.evaluate(m, false);
    const double forward = seconds_since(t);
    const long forward_passes = misfit.usage().passes;
    t = Clock::now();
    misfit.evaluate(m, true);
    const double gradient = seconds_since(t);
    std::printf("grid %d x %d, %zu periods, %d thread(s)\n", N, N, kPeriods.size(), threads);
    std::printf("operators %.2f s; misfit %.2f s (%ld passes); misfit and gradient %.2f s (%ld passes)\n", operators,
                forward, forward_passes, gradient, misfit.usage().passes - forward_passes);
    std::printf("gradient evaluation / forward solves: %.2f; / forward solves with their kernel steps: %.2f\n",
                gradient / forward, gradient / (forward + operators));
}

struct Levers {
    double alpha = 1e-2, cooling = 4.0, target = 1.1;
};

void recovery(int N, int threads, const Levers& levers) {
    const Case c = body_case(N);
    const invert::Region region = invert::Region::rectangle(c.start.grid, {5, 5}, {N - 4, N - 4});
    auto t = Clock::now();
    const invert::Misfit misfit(c.start, c.data, region, {1e-5f, 300}, threads);
    const double operators = seconds_since(t);
    invert::InversionSettings settings;
    settings.target_rms = levers.target;
    settings.regularisation.alpha = levers.alpha;
    settings.cooling = levers.cooling;
    settings.SMIN = 1.0;
    settings.SMAX = 3000.0;
    t = Clock::now();
    const invert::InversionResult r = invert::invert(misfit, invert::log_conductance(region, c.start.S), settings);
    const double inversion = seconds_since(t);
    const std::vector<double> truth = invert::log_conductance(region, c.truth.S);
    std::printf(
        "grid %d x %d, %zu periods, %d thread(s): operators %.2f s, inversion %.2f s, %zu evaluations, %ld passes\n", N,
        N, kPeriods.size(), threads, operators, inversion, r.history.size(), misfit.usage().passes);
    std::printf("alpha %g, cooling %g, target RMS %g\n", levers.alpha, levers.cooling, levers.target);
    std::printf(
        "RMS %.3f (target reached: %s), stages %d, correlation of log S %.3f, integrated anomaly %.0f of %.0f S\n",
        r.rms, r.reached_target ? "yes" : "no", r.history.empty() ? 0 : r.history.back().stage,
        invert::testing::correlation(r.m, truth), invert::testing::integrated_anomaly(r.m, 20.0),
        invert::testing::integrated_anomaly(truth, 20.0));
}

}  // namespace

int main(int argc, char** argv) {
    const bool recover = argc > 1 && std::strcmp(argv[1], "recovery") == 0;
    const int N = argc > 2 ? std::atoi(argv[2]) : (recover ? 64 : 128);
    const int threads = argc > 3 ? std::atoi(argv[3]) : 2;
    Levers levers;
    if (argc > 4) levers.alpha = std::atof(argv[4]);
    if (argc > 5) levers.cooling = std::atof(argv[5]);
    if (argc > 6) levers.target = std::atof(argv[6]);
    if (recover)
        recovery(N, threads, levers);
    else
        evaluation(N, threads);
    return 0;
}
