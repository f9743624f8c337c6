// Solver passes on 1, 2 and 3 threads: the same iterates and sums to the last bit, and a pass
// that starts from an iterate held in memory equals one that reads it from the kernel file.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>
#include <sstream>

#include "../runs/spine_fixture.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/solver/solver_operator.hpp"
#include "engine/solver/solver_pass.hpp"

namespace sheet::engine::testing {
namespace {

// More rows and columns than a transform takes in one block of 16 lines, and not a multiple
// of it, so that every thread count splits the lines differently.
constexpr int kNX = 40, kNY = 36;

// The slots of four passes as the iteration rotates them (newest → oldest): a → c, c → b,
// b → a, a → c. The fourth starts from slot a, which the first pass read and the third wrote.
constexpr std::array<std::pair<int, int>, 4> kRotation{{{0, 2}, {2, 1}, {1, 0}, {0, 2}}};

// The sums of the passes and the kernel file after them.
struct Passes {
    std::vector<PassSums> sums;
    std::string kernel;
};

void expect_same_sums(const std::vector<PassSums>& a, const std::vector<PassSums>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].delta2, b[k].delta2) << "pass " << k;
        EXPECT_EQ(a[k].norm2, b[k].norm2) << "pass " << k;
    }
}

class SolverPassThreads : public SpineTest {
protected:
    // A run with `threads` threads on the files pass.wkf and pass.wkg, opened with `mode`.
    struct Run {
        std::istringstream keyboard;
        std::ostringstream screen;
        Console console{keyboard, screen};
        SheetRun run;
        Run(int threads, char mode) : run(console, kNX, kNY, threads) {
            run.files.work.name = "pass.wkf";
            run.files.kernel.name = "pass.wkg";
            run.files.work.store().open(mode, run.files.work.name);
            run.files.kernel.store().open(mode, run.files.kernel.name);
        }
        ~Run() {
            run.files.work.store().close();
            run.files.kernel.store().close();
        }
        IterateSlot slot(int k) const {
            const KernelFilePlan& p = run.files.kernel.plan();
            return {p.slot_x[k], p.slot_y[k], k - 1, 1.0f, 1.0f, 1.0f, 1.0f};
        }
        PassSums pass(int from, int into) {
            return run_solver_pass(run.model, run.files, run.workspace, slot(from), slot(into));
        }
    };

    // New files with a random contrast, χ0, iterate in slot a and electric spectra (the same
    // for every call).
    static void write_inputs(SheetRun& run) {
        std::mt19937 rng(20);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        const auto fill = [&](std::span<float> a, float size) {
            for (float& v : a) v = size * u(rng);
        };
        const KernelFilePlan& k = run.files.kernel.plan();
        std::vector<float> re(static_cast<std::size_t>(run.model.NXY)), im(re.size());
        PlaneFile units = run.files.kernel.by_unit();
        fill(re, 0.9f);
        units.write(k.contrast, re);
        for (const std::int32_t unit : {k.initial_x, k.initial_y, k.slot_x[0], k.slot_y[0]}) {
            fill(re, 1.0f);
            fill(im, 1.0f);
            units.write(unit, re, im);
        }
        fft::DoubledGrid spectrum(grid_shape(run));
        KernelFileSpectra spectra(run.files.kernel.store(), run.files.kernel.name, grid_shape(run));
        for (const std::int32_t unit : {k.JSxx, k.JSxy, k.JSyy}) {
            fill(spectrum.re(), 1e-3f);
            fill(spectrum.im(), 1e-3f);
            spectra.write(unit, spectrum.re(), spectrum.im());
        }
    }

    // The passes `first` … `last` − 1 of the rotation in one run; the first on new files.
    Passes passes(int threads, std::size_t first, std::size_t last) {
        if (first == 0)
            for (const char* file : {"pass.wkf", "pass.wkg"}) fs::remove(file);
        Passes p;
        {
            Run r(threads, first == 0 ? 'n' : 'o');
            if (first == 0) write_inputs(r.run);
            for (std::size_t k = first; k < last; ++k) p.sums.push_back(r.pass(kRotation[k].first, kRotation[k].second));
        }
        p.kernel = contents("pass.wkg");
        return p;
    }
};

TEST_F(SolverPassThreads, OneTwoAndThreeThreadsGiveTheSameBits) {
    const Passes one = passes(1, 0, kRotation.size());
    ASSERT_GT(one.sums[1].delta2, 0.0);
    ASSERT_NE(one.sums[1].delta2, one.sums[0].delta2);
    for (const int threads : {2, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Passes p = passes(threads, 0, kRotation.size());
        expect_same_sums(p.sums, one.sums);
        EXPECT_TRUE(p.kernel == one.kernel) << "the kernel files differ";
    }
}

// A run restarted before each pass reads every iterate from the file; one run reads the
// iterates it holds. Both must give the same sums and planes.
TEST_F(SolverPassThreads, PassesFromTheFileEqualPassesFromMemory) {
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Passes continued = passes(threads, 0, kRotation.size());
        std::vector<PassSums> restarted;
        for (std::size_t k = 0; k < kRotation.size(); ++k) restarted.push_back(passes(threads, k, k + 1).sums[0]);
        expect_same_sums(restarted, continued.sums);
        EXPECT_TRUE(contents("pass.wkg") == continued.kernel) << "the kernel files differ";
    }
}

}  // namespace
}  // namespace sheet::engine::testing
