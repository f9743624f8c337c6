// Time to build the filter tables H0 and H1 and to run one transform over the 131 radii of a
// radial table.
#include <chrono>
#include <complex>
#include <cstdio>
#include <vector>

#include "engine/hankel/hankel_transform.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the mean wall time of one call in microseconds.
template <class F>
double microseconds_per_call(int calls, F&& f) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) f();
    const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
    return elapsed.count() / calls;
}

}  // namespace

int main() {
    using namespace sheet::hankel;
    // Every timed call adds part of its result to sink, which is printed at the end, so the calls
    // cannot be dropped as unused.
    double sink = 0.0;
    // Each call builds a fresh HankelFilters, so this times the table construction.
    const double build = microseconds_per_call(20, [&] { sink += HankelFilters().H1()[400]; });
    std::printf("filter tables H0 and H1 (2 x 801 coefficients): %10.1f us\n", build);

    const HankelFilters filters;
    const RadialTable table = radial_table(1.0);
    std::vector<std::complex<double>> f(kWavenumbers);
    // A smooth test function on the table's wavenumbers: exp(−λ(1 + 0.5i)) decays with λ.
    for (int k = 0; k < kWavenumbers; ++k) f[k] = std::exp(-table.lambda[k] * std::complex<double>(1.0, 0.5));
    const double direct =
        microseconds_per_call(2000, [&] { sink += direct_transform(filters, table, f).G[65].real(); });
    const double derivative =
        microseconds_per_call(2000, [&] { sink += derivative_transform(filters, table, f).G[65].real(); });
    std::printf("direct transform, 131 radii:                     %10.1f us\n", direct);
    std::printf("derivative transform, 131 radii:                 %10.1f us\n", derivative);
    std::printf("(checksum %g)\n", sink);
    return 0;
}
