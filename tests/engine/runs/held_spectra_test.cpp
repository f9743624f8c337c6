// A whole run with the spectra held in memory and the work shared among threads writes the kernel
// file and the work file of the golden run of the same deck (golden/block16_x.*: a 16 x 32 grid,
// 18 passes, made with one thread; the kernel file without its fingerprint record), for one
// thread and for three; a run with a
// given thread count repeats itself to the last bit; and a run that reuses the kernel file
// (NBSTEP = -1) reads the spectra from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

constexpr std::size_t kPlaneWords = 16 * 32;  // NXY of the golden run

// The kernel-file units of the source spectra (18-33) and of the partial sum (58-65), which
// serve one application only: the file does not keep them.
bool application_scratch(std::size_t unit) { return (unit >= 18 && unit <= 33) || (unit >= 58 && unit <= 65); }

std::vector<float> words(const std::string& bytes) {
    std::vector<float> w(bytes.size() / 4);
    std::memcpy(w.data(), bytes.data(), w.size() * 4);
    return w;
}

std::string golden(const char* name) {
    std::ifstream in(fs::path(SUITE_TEST_DATA) / "engine/runs/golden" / name, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("missing golden file ") + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares two files plane by plane (NXY words, numbered from 1 like the kernel file's units):
// every word has the same bits, or both are finite and differ by at most 1e-6 of the reference
// plane's largest finite magnitude. Planes for which `skip` holds are not compared, nor what
// `actual` holds beyond the reference's length (the kernel file's fingerprint record, which came
// after the golden files were made).
template <class Skip>
void expect_same_planes(const std::string& what, const std::string& actual, const std::string& expected, Skip skip) {
    ASSERT_GE(actual.size(), expected.size()) << what;
    const std::vector<float> a = words(actual), e = words(expected);
    int reported = 0;
    for (std::size_t first = 0; first < e.size(); first += kPlaneWords) {
        const std::size_t plane = first / kPlaneWords + 1;
        if (skip(plane)) continue;
        const std::size_t last = std::min(e.size(), first + kPlaneWords);
        float largest = 0.0f;
        for (std::size_t k = first; k < last; ++k)
            if (std::isfinite(e[k])) largest = std::max(largest, std::fabs(e[k]));
        for (std::size_t k = first; k < last; ++k) {
            const bool close = std::isfinite(a[k]) && std::isfinite(e[k]) && std::fabs(a[k] - e[k]) <= 1e-6f * largest;
            if (same_bits(a[k], e[k]) || close) continue;
            ADD_FAILURE() << what << ": plane " << plane << ", word " << k - first << ": " << a[k] << " instead of "
                          << e[k] << " (plane's largest " << largest << ")";
            if (++reported == 10) return;
        }
    }
}

class HeldSpectraRun : public SpineTest {
protected:
    // The files a run makes (the program refuses to replace them).
    static void remove_outputs() {
        for (const char* file : {"BLOCK16_X.PRN", "block16_x.wkf", "block16.wkg"}) fs::remove(file);
    }
    void run_with_threads(int threads, const std::string& answers) {
        // The deck of the golden run, under the name its answers give.
        put_file("block32.dat", golden("block16.dat"));
        const RunResult r = run_program(answers, "sheetmodel", {{"SHEET_THREADS", std::to_string(threads)}});
        ASSERT_EQ(r.status, 0) << r.screen;
    }
    void expect_golden_files(const std::string& label) {
        expect_same_planes(label + " kernel file", contents("block16.wkg"), golden("block16_x.wkg"),
                           application_scratch);
        expect_same_planes(label + " work file", contents("block16_x.wkf"), golden("block16_x.wkf"),
                           [](std::size_t) { return false; });
    }
};

TEST_F(HeldSpectraRun, WritesTheFilesOfTheStreamingRunForOneAndThreeThreads) {
    for (int threads : {1, 3}) {
        remove_outputs();
        run_with_threads(threads, golden("block16_x.ans"));
        expect_golden_files(std::to_string(threads) + " thread(s):");
    }
}

TEST_F(HeldSpectraRun, RepeatsItselfToTheLastBitForAGivenThreadCount) {
    run_with_threads(3, golden("block16_x.ans"));
    const std::string kernel = contents("block16.wkg"), work = contents("block16_x.wkf");
    remove_outputs();
    run_with_threads(3, golden("block16_x.ans"));
    EXPECT_TRUE(contents("block16.wkg") == kernel);
    EXPECT_TRUE(contents("block16_x.wkf") == work);
}

TEST_F(HeldSpectraRun, ReusingTheKernelFileReadsItsSpectra) {
    // Only the kernel file of a first run is kept: a run that did not read the spectra from it
    // would solve with a zero operator.
    run_with_threads(2, golden("block16_x.ans"));
    for (const char* file : {"BLOCK16_X.PRN", "block16_x.wkf"}) fs::remove(file);
    run_with_threads(2, replaced(golden("block16_x.ans"), "\n0\n", "\n-1\n"));
    expect_same_planes("reused kernel file: work file", contents("block16_x.wkf"), golden("block16_x.wkf"),
                       [](std::size_t) { return false; });
}

}  // namespace
}  // namespace sheet::engine::testing
