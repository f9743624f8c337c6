// Processor time of the magnetic-dipole step's parts on a 256 × 256 grid: the coupling planes of
// one level for each pass (spectral functions, transforms and cell integrals, or the static
// closed forms), one dipole's stamps, and the three passes for 8 dipoles at 2 levels, with the
// field planes in memory.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "engine/kernel/mdip_passes.hpp"

namespace {

using namespace sheet::kernel;
using cf = std::complex<float>;

// Keeps the smallest processor time of `repeats` runs, so one disturbed run does not count; with
// `repeats` of 0 it returns 1e300.
double seconds_of(const std::function<void()>& run, int repeats) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const std::clock_t t0 = std::clock();
        run();
        best = std::min(best, static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    return best;
}

// Field accumulators held in memory: five planes, each split into n real and n imaginary floats,
// indexed by the FieldPlane's value, which must be below 5.
class MemoryFields : public FieldAccumulators {
public:
    explicit MemoryFields(std::size_t n) : re_(5, std::vector<float>(n)), im_(5, std::vector<float>(n)) {}
    void clear(FieldPlane f) override {
        std::ranges::fill(re_[static_cast<int>(f)], 0.0f);
        std::ranges::fill(im_[static_cast<int>(f)], 0.0f);
    }
    // The callback receives the plane's real and imaginary arrays and does the adding itself.
    void update(FieldPlane f, const Add& add) override { add(re_[static_cast<int>(f)], im_[static_cast<int>(f)]); }

private:
    std::vector<std::vector<float>> re_, im_;
};

}  // namespace

int main() {
    const int N = 256;
    const GridGeometry grid{N, N, 100.0f, 100.0f};
    const std::array<double, 4> dz{0.0, 1500.0, 4000.0, 0.0};
    const std::array<double, 4> sigma{0.0, 0.01, 0.1, 0.02};
    const DipoleModel model{grid, dipole_earth(10.0f, 100.0f, {3, dz, sigma}, 0.0), -20.0f};
    const sheet::hankel::HankelFilters filters;

    std::printf("Magnetic-dipole step on a %d x %d grid (processor time, best of 3), seconds:\n", N, N);
    std::printf("  electric planes of one level  %8.3f\n",
                seconds_of([&] { spectral_planes(filters, model.earth, DipolePass::electric, grid, 150.0); }, 3));
    std::printf("  induced planes of one level   %8.3f\n",
                seconds_of([&] { spectral_planes(filters, model.earth, DipolePass::induced, grid, 170.0); }, 3));
    std::printf("  static planes of one level    %8.3f\n", seconds_of([&] { static_planes(grid, 130.0); }, 3));

    // Built before the timing, so the stamp times below leave out the cost of the planes.
    const CouplingPlanes planes = static_planes(grid, 130.0);
    // One grid plane of N·N = 65536 floats each, the stamp's target.
    std::vector<float> re(static_cast<std::size_t>(N) * N), im(re.size());
    std::printf("  one stamp                     %8.4f\n",
                seconds_of(
                    [&] {
                        stamp(grid, 100, 90, cf{1.0f, 2.0f}, planes[Coupling::xy], parity(Coupling::xy), re, im);
                    },
                    5));

    std::vector<MagneticDipole> dipoles;
    // Dipoles at 40, 60, …, 180 on row 128; the first four sit at −150 and the other four at −300,
    // giving the two levels.
    for (int k = 0; k < 8; ++k)
        dipoles.push_back({40 + 20 * k, 128, k < 4 ? -150.0f : -300.0f, {cf{1.0f}, cf{}, cf{2.0f}}});
    // Sized to one grid plane, like `re`, so each of the five field planes covers the grid.
    MemoryFields fields(re.size());
    std::printf("  8 dipoles at 2 levels         %8.3f\n",
                seconds_of([&] { dipole_source_fields(filters, model, dipoles, fields); }, 1));
    return 0;
}
