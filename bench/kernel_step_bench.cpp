// Time of the kernel step (QX_KERN without the filter set-up, which the caller does once per
// run): basic functions on both radial tables, the cell integrals of the eight kernels, their
// spectra, written to a store in memory. Grids of 64 × 64, 128 × 128 and 256 × 256 cells, on the
// caller's thread alone and on a pool of all the run's threads (SHEET_THREADS, OMP_NUM_THREADS,
// else all cores).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/fft/fft_plan.hpp"
#include "engine/fft/spectrum_store.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/kernel/kernel_grid.hpp"
#include "engine/kernel/qx_kern.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A store that keeps nothing: the bench measures the computation, not the disk.
class DiscardingStore final : public sheet::fft::SpectrumStore {
public:
    void read(int, std::span<float>, std::span<float>) override {}
    void write(int, std::span<const float> re, std::span<const float>) override { checksum += re[1]; }
    double checksum = 0.0;
};

}  // namespace

int main() {
    using namespace sheet;
    const std::vector<double> dz{0.0, 1500.0, 4000.0, 0.0};
    const std::vector<double> sigma{0.0, 0.01, 0.1, 0.02};
    const auto start = Clock::now();
    const hankel::HankelFilters filters;
    std::printf("filter tables: %.3f s\n", seconds_since(start));
    const fft::WorkerPool pool(fft::thread_count_from_environment());
    for (const int n : {64, 128, 256}) {
        kernel::KernelModel m;
        m.period = 10.0f;
        m.nx = m.ny = n;
        m.dx = m.dy = 1000.0f;
        m.section = {3, dz, sigma};
        m.zrecv = -250.0f;
        m.s0 = 120.0f;
        const fft::FftPlan plan(fft::GridShape{n, n});
        DiscardingStore store;
        double best = 1e30, best_pool = 1e30;
        for (int repeat = 0; repeat < 3; ++repeat) {
            auto t0 = Clock::now();
            kernel::qx_kern(m, filters, plan, store);
            best = std::min(best, seconds_since(t0));
            t0 = Clock::now();
            kernel::qx_kern(m, filters, plan, store, &pool);
            best_pool = std::min(best_pool, seconds_since(t0));
        }
        // The parts, once.
        auto t = Clock::now();
        const kernel::KernelBasis basis = kernel::kernel_basis(filters, m);
        const double basis_time = seconds_since(t);
        const kernel::GridGeometry g{n, n, m.dx, m.dy};
        const kernel::StaticTables tables = kernel::static_tables(m.dx, m.dy);
        t = Clock::now();
        const kernel::JsKernels js = kernel::js_kernels(g, basis, tables);
        const double js_time = seconds_since(t);
        t = Clock::now();
        const kernel::HsKernels hs = kernel::hs_kernels(g, basis, tables);
        const double hs_time = seconds_since(t);
        t = Clock::now();
        const kernel::HzKernels hz = kernel::hz_kernels(g, basis);
        const double hz_time = seconds_since(t);
        std::printf(
            "%3d x %3d: kernel step %.3f s, %d threads %.3f s (best of 3); on one thread basic functions "
            "%.3f s, JS %.3f s, HS %.3f s, H_z %.3f s, spectra and writes the rest\n",
            n, n, best, pool.threads(), best_pool, basis_time, js_time, hs_time, hz_time);
        store.checksum += js.xx.re[1] + hs.xx.re[1] + hz.zx.re[1];
    }
    return 0;
}
