// Cost of the doubled-grid transform for grids of any shape, per doubled-grid point: sides whose
// doubled lengths have only small prime factors (256 × 256: 512; 255 × 255: 510 = 2·3·5·17;
// 300 × 170) against sides with a large prime factor (251 × 251: 502 = 2·251; 257 × 257: 514 =
// 2·257) of about the same size. Decides whether a run should pad its doubled grid to a length
// with small factors. Every repetition times all shapes one after the other, so that a change of
// machine load hits all alike; printed are the median over the repetitions of each shape's time
// per point, and its ratio to 256 × 256's in the same repetition.
//
//     grid_shape_bench [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/fft/doubled_grid.hpp"
#include "engine/fft/fft_plan.hpp"

namespace {

using namespace sheet::fft;
using Clock = std::chrono::steady_clock;

constexpr GridShape kShapes[] = {{256, 256}, {255, 255}, {300, 170}, {251, 251}, {257, 257}, {250, 250}};
constexpr int kTransforms = 8;  // per timing

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds per doubled-grid point of one transform.
double time_per_point(const FftPlan& plan, DoubledGrid& a) {
    const Clock::time_point start = Clock::now();
    for (int n = 0; n < kTransforms; ++n) plan.transform(a);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return 1e9 * seconds / kTransforms / static_cast<double>(a.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<FftPlan> plans;
    std::vector<DoubledGrid> arrays;
    for (const GridShape s : kShapes) {
        plans.emplace_back(s);
        arrays.emplace_back(s);
        std::fill(arrays.back().re().begin(), arrays.back().re().end(), 1e-3f);
    }
    const std::size_t n = std::size(kShapes);
    std::vector<std::vector<double>> per_point(n), ratio(n);
    for (int r = 0; r < repetitions; ++r) {
        std::vector<double> t(n);
        for (std::size_t k = 0; k < n; ++k) t[k] = time_per_point(plans[k], arrays[k]);
        for (std::size_t k = 0; k < n; ++k) {
            per_point[k].push_back(t[k]);
            ratio[k].push_back(t[k] / t[0]);
        }
    }
    std::printf("%-12s %-14s %14s %12s\n", "grid", "doubled", "ns per point", "vs 256x256");
    for (std::size_t k = 0; k < n; ++k) {
        const GridShape s = kShapes[k];
        std::printf("%4d x %-5d %5d x %-6d %14.2f %12.2f\n", s.nx, s.ny, s.doubled_nx(), s.doubled_ny(),
                    median(per_point[k]), median(ratio[k]));
    }
}
