// Applications of the solver's operator on 1, 2 and 3 threads: the same results to the last
// bit, and a run that reads its spectra and planes from the kernel file gives those of a run
// that holds them.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

#include "../runs/spine_fixture.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/solve/iteration.hpp"

namespace sheet::engine::testing {
namespace {

// More rows and columns than a transform takes in one block of 16 lines, and not a multiple
// of it, so that every thread count splits the lines differently.
constexpr int kNX = 40, kNY = 36;

// Four applications in a row, each to the result of the one before, the first to a random vector.
constexpr int kApplications = 4;

// The results of the applications and the kernel file after them.
struct Passes {
    std::vector<KrylovVector> results;
    std::string kernel;
};

void expect_same_results(const std::vector<KrylovVector>& a, const std::vector<KrylovVector>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_TRUE(a[k].re == b[k].re && a[k].im == b[k].im) << "application " << k;
    }
}

class SolverPassThreads : public SpineTest {
protected:
    // The solver's files pass.wkf and pass.wkg, opened with `mode`, and a workspace with
    // `threads` threads.
    struct Run {
        fft::GridShape shape{kNX, kNY};
        RunFiles files{shape};
        Workspace workspace;
        Run(int threads, char mode) : workspace(shape, threads) {
            files.work.name = "pass.wkf";
            files.kernel.name = "pass.wkg";
            files.work.store().open(mode, files.work.name);
            files.kernel.store().open(mode, files.kernel.name);
        }
        ~Run() {
            files.work.store().close();
            files.kernel.store().close();
        }
        KrylovVector apply(const KrylovVector& v) {
            const std::size_t NXY = shape.nxy();
            KrylovVector y = solver_vector(NXY);
            GridPlane R(NXY);
            files.kernel.read_contrast(R);
            Convolution op = workspace.convolution(files.spectra());
            apply_system(op, R, v, y);
            return y;
        }
    };

    // New files with a random contrast, χ0 and electric spectra (the same for every call).
    static void write_inputs(Run& run) {
        std::mt19937 rng(20);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        const auto fill = [&](std::span<float> a, float size) {
            for (float& v : a) v = size * u(rng);
        };
        const KernelFilePlan& k = run.files.kernel.plan();
        std::vector<float> re(run.shape.nxy()), im(re.size());
        PlaneFile units = run.files.kernel.by_unit();
        fill(re, 0.9f);
        units.write(k.contrast, re);
        for (const std::int32_t unit : {k.initial_x, k.initial_y}) {
            fill(re, 1.0f);
            fill(im, 1.0f);
            units.write(unit, re, im);
        }
        fft::DoubledGrid spectrum(run.shape);
        KernelFileSpectra spectra(run.files.kernel.store(), run.files.kernel.name, run.shape);
        for (const std::int32_t unit : {k.JSxx, k.JSxy, k.JSyy}) {
            fill(spectrum.re(), 1e-3f);
            fill(spectrum.im(), 1e-3f);
            spectra.write(unit, spectrum.re(), spectrum.im());
        }
    }

    // The applications `first` … `last` − 1 in one run, the first on new files; `v` is the vector
    // the first of them applies to.
    Passes passes(int threads, int first, int last, KrylovVector v) {
        if (first == 0)
            for (const char* file : {"pass.wkf", "pass.wkg"}) fs::remove(file);
        Passes p;
        {
            Run r(threads, first == 0 ? 'n' : 'o');
            if (first == 0) write_inputs(r);
            for (int k = first; k < last; ++k) p.results.push_back(v = r.apply(v));
        }
        p.kernel = contents("pass.wkg");
        return p;
    }

    static KrylovVector random_vector() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        KrylovVector v(2 * kNX * kNY);
        for (std::size_t k = 0; k < v.size(); ++k) v.re[k] = u(rng), v.im[k] = u(rng);
        return v;
    }
};

TEST_F(SolverPassThreads, OneTwoAndThreeThreadsGiveTheSameBits) {
    const Passes one = passes(1, 0, kApplications, random_vector());
    ASSERT_NE(one.results[1].re, one.results[0].re);
    for (const int threads : {2, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Passes p = passes(threads, 0, kApplications, random_vector());
        expect_same_results(p.results, one.results);
        EXPECT_TRUE(p.kernel == one.kernel) << "the kernel files differ";
    }
}

// A run restarted before each application reads the spectra, the contrast and χ0 from the
// file; one run holds them. Both must give the same results.
TEST_F(SolverPassThreads, ApplicationsFromTheFileEqualApplicationsFromMemory) {
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Passes continued = passes(threads, 0, kApplications, random_vector());
        std::vector<KrylovVector> restarted;
        KrylovVector v = random_vector();
        for (int k = 0; k < kApplications; ++k) restarted.push_back(v = passes(threads, k, k + 1, v).results[0]);
        expect_same_results(restarted, continued.results);
    }
}

}  // namespace
}  // namespace sheet::engine::testing
