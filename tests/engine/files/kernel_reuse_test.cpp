// A kernel file is reused (NBSTEP = -1) only by the run it was made for: the kernel step leaves a
// fingerprint after the last unit, and the reusing run checks the file's size and fingerprint.
#include <gtest/gtest.h>

#include <sstream>

#include "../runs/spine_fixture.hpp"
#include "engine/files/kernel_fingerprint.hpp"

namespace sheet::engine::testing {
namespace {

using Verdict = KernelFileCheck::Verdict;

// The small deck's model on a 16 x 32 grid, as model input and the contrast leave it.
KernelFingerprint small_model() {
    Model m;
    m.NX = 16;
    m.NY = 32;
    m.DX = 1000.0f;
    m.DY = 2000.0f;
    m.T = 10.0f;
    m.NLAYER = 2;
    // With NLAYER = 2, only DZ entries inside the section should count toward the fingerprint.
    m.DZ = {5e-7, 1000.0, 777.0};  // a gap of 5e-7 m is the thin sheet; DZ(3) lies below the section
    m.SIGMA = {0.0, 0.01, 0.1, 9.0};
    // This value is the normal conductance the fingerprint keeps; the "another sheet" reason
    // reports it as 3.16228.
    m.Snorm = 3.1622777f;
    return kernel_fingerprint(m);
}

// 105 units of 4-byte floats over 16 x 32 = 512 cells, so 215040 bytes, the size the reasons
// quote.
constexpr std::size_t kUnits16x32 = 105 * 4 * 512;

// A kernel file of `units` bytes of spectra followed by `record`.
std::string kernel_file(std::size_t units, const std::string& record) { return std::string(units, '\x7f') + record; }

// Turns the fingerprint's bytes into a string, so it can be appended after the spectra in a kernel
// file.
std::string record_of(const KernelFingerprint& f) {
    const auto bytes = fingerprint_record(f);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(KernelFileCheck, SizeAndFingerprintAgainstTheRun) {
    const KernelFingerprint run = small_model();
    // Each copy differs from the run in one field only, so each case isolates one reason.
    KernelFingerprint other_period = run, other_section = run, other_s0 = run, other_gap = run;
    other_period.T = 100.0f;
    other_section.SIGMA[2] = 0.2;
    other_s0.Sn = 3.0f;
    other_gap.DZ0 = 10.0;
    // Overwriting the first byte leaves the record's length as it was, so the size check passes
    // and only the record check can fail.
    std::string damaged = record_of(run);
    damaged[0] = 'X';
    struct Case {
        const char* name;
        std::string file;
        Verdict verdict;
        std::string reason;
    };
    // The sizes show the fingerprint record is 416 bytes: the 16 x 16 file holds 107520 + 416 =
    // 107936. A file of exactly 215040 bytes reads as Unmarked. A record cut to 100 bytes gives
    // 215140, which fails on size before the record is read.
    const Case cases[] = {
        {"its own", kernel_file(kUnits16x32, record_of(run)), Verdict::Matches, ""},
        {"from before fingerprints", kernel_file(kUnits16x32, ""), Verdict::Unmarked, ""},
        {"empty", "", Verdict::Mismatch, "it holds 0 bytes, where the kernels of a 16 x 32 grid take 215040"},
        {"of a 16 x 16 grid", kernel_file(kUnits16x32 / 2, record_of(run)), Verdict::Mismatch,
         "it holds 107936 bytes, where the kernels of a 16 x 32 grid take 215040"},
        {"cut in its record", kernel_file(kUnits16x32, record_of(run).substr(0, 100)), Verdict::Mismatch,
         "it holds 215140 bytes, where the kernels of a 16 x 32 grid take 215040"},
        {"damaged record", kernel_file(kUnits16x32, damaged), Verdict::Mismatch, "its last record is no fingerprint"},
        {"another period", kernel_file(kUnits16x32, record_of(other_period)), Verdict::Mismatch,
         "its period differs (100 in the file, 10 in this run)"},
        {"another section", kernel_file(kUnits16x32, record_of(other_section)), Verdict::Mismatch,
         "its layered section differs"},
        {"another gap", kernel_file(kUnits16x32, record_of(other_gap)), Verdict::Mismatch,
         "its DZ0 differs (10 in the file, 0 in this run)"},
        {"another sheet", kernel_file(kUnits16x32, record_of(other_s0)), Verdict::Mismatch,
         "its normal conductance SMLT*SNRM differs (3 in the file, 3.16228 in this run)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // check_kernel_file reads from any input stream, so each case's file is held in memory.
        std::istringstream file(c.file);
        const KernelFileCheck check = check_kernel_file(file, run);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.reason, c.reason);
    }
}

TEST(KernelFileCheck, OnlyTheValuesTheSpectraDependOnCount) {
    // Entries outside the section and a thin gap below 1e-6 m do not change the operator.
    Model m;
    m.NX = 16;
    m.NY = 32;
    m.NLAYER = 2;
    m.DZ = {0.0, 1000.0};
    m.SIGMA = {0.0, 0.01, 0.1};
    Model same = m;
    same.DZ0 = 5e-7;
    same.DZ[0] = 123.0;
    same.DZ[2] = 55.0;
    same.SIGMA[0] = 7.0;
    same.SIGMA[3] = 8.0;
    same.title = "another title";
    // The fingerprints must compare equal, so a run differing only in these ways would find the
    // kernel file matching.
    EXPECT_EQ(kernel_fingerprint(m), kernel_fingerprint(same));
}

// Runs of the small deck in one folder; the kernel file is always small.wkg.
class KernelReuseTest : public SpineTest {
protected:
    // The answers are the lines the engine reads in turn. The kernel name is always "small", so
    // every run writes or reuses small.wkg; step "0" computes the kernels and "-1" reuses them.
    static std::string answers(const std::string& mesh, const std::string& run, const std::string& step,
                               const std::string& period, const std::string& polarization) {
        return mesh + "\n" + run + "\nsmall.dat\n" + run + "\nsmall\nintllocl\n" + step + "\n1.e-3 10\n" + period +
               "\n" + polarization + "\n";
    }
};

TEST_F(KernelReuseTest, ReusedKernelsGiveTheFreshRunsFields) {
    put_file("small.dat", small_deck());
    // The first run, at step 0, writes small.wkg along with its fingerprint.
    ASSERT_EQ(run_engine(answers("16 32", "x", "0", "10.", "x")).status, 0);
    const RunResult reused = run_engine(answers("16 32", "reused", "-1", "10.", "y"));
    ASSERT_EQ(reused.status, 0) << reused.message;
    // A matching fingerprint gives no warning, unlike an unmarked file.
    EXPECT_EQ(reused.screen.find("Warning"), std::string::npos) << reused.screen;
    EXPECT_EQ(reused.screen.find("QX_KERN"), std::string::npos);
    ASSERT_EQ(run_engine(answers("16 32", "fresh", "0", "10.", "y")).status, 0);
    // The reused and freshly computed kernels must give byte-identical work files.
    EXPECT_EQ(contents("reused.wkf"), contents("fresh.wkf"));
}

// The spectra hold the sheet of the normal conductance: other conductances of the cells, which
// move S0 (here from 3.2 S to 9.5 S), reuse them.
TEST_F(KernelReuseTest, AnotherS0OfTheSameNormalSheetReusesTheKernels) {
    put_file("small.dat", small_deck());
    ASSERT_EQ(run_engine(answers("16 32", "x", "0", "10.", "x")).status, 0);
    // The deck change moves S0 but leaves SNRM as it is, so the fingerprint still matches.
    put_file("small.dat", replaced(small_deck(), "1. 2. 3.", "45. 2. 3."));
    const RunResult reused = run_engine(answers("16 32", "reused", "-1", "10.", "y"));
    ASSERT_EQ(reused.status, 0) << reused.message;
    EXPECT_NE(reused.screen.find(" S0= 9.486833E+00"), std::string::npos) << reused.screen;
    ASSERT_EQ(run_engine(answers("16 32", "fresh", "0", "10.", "y")).status, 0);
    EXPECT_EQ(contents("reused.wkf"), contents("fresh.wkf"));
}

TEST_F(KernelReuseTest, AKernelFileOfAnotherRunEndsTheRunAndSurvives) {
    const std::string prefix = "<<<  The kernel file small.wkg was not made for this run: ";
    const std::string suffix = "; start from step 0 to compute it  >>>";
    struct Case {
        const char* name;
        std::string deck;     // the reusing run's deck
        std::string answers;  // the reusing run's answers
        std::string kernel;   // empty: the kernel file of the first run as it is
        std::string reason;
    };
    const std::string deck = small_deck();
    const Case cases[] = {
        {"AnotherPeriod", deck, answers("16 32", "y", "-1", "100.", "y"), "",
         "its period differs (10 in the file, 100 in this run)"},
        {"AnotherGrid", deck, answers("32 32", "y", "-1", "10.", "y"), "",
         "it holds 215456 bytes, where the kernels of a 32 x 32 grid take 430080"},
        {"AnotherSection", replaced(deck, "0.01, 0.1", "0.01, 0.2"), answers("16 32", "y", "-1", "10.", "y"), "",
         "its layered section differs"},
        {"AnotherNormalConductance", replaced(deck, "SNRM=10.", "SNRM=20."), answers("16 32", "y", "-1", "10.", "y"),
         "", "its normal conductance SMLT*SNRM differs (10 in the file, 20 in this run)"},
        {"Empty", deck, answers("16 32", "y", "-1", "10.", "y"), "empty",
         "it holds 0 bytes, where the kernels of a 16 x 32 grid take 215040"},
    };
    // Each case first makes the kernel file with a fresh step-0 run, then tries to reuse it with
    // one thing changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the previous case are removed so each case starts from the same folder.
        for (const char* file : {"small.wkg", "X.PRN", "x.wkf", "y.wkf"}) fs::remove(file);
        put_file("small.dat", deck);
        ASSERT_EQ(run_engine(answers("16 32", "x", "0", "10.", "x")).status, 0);
        if (c.kernel == "empty") put_file("small.wkg", "");
        const std::string kernel = contents("small.wkg");
        put_file("small.dat", c.deck);
        // The refused run must end with status 1 and exactly the reason the check gives.
        const RunResult run = run_engine(c.answers);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.message, prefix + c.reason + suffix);
        // A refused run must leave the kernel file byte for byte as it found it.
        EXPECT_EQ(contents("small.wkg"), kernel) << "the kernel file was changed";
        EXPECT_EQ(status_bytes("y.wkf"), "  -1");
        // The refused run writes status -1 into its work file and leaves no Y.PRN.
        EXPECT_FALSE(fs::exists("Y.PRN"));
    }
}

TEST_F(KernelReuseTest, AKernelFileFromBeforeFingerprintsIsUsedWithAWarning) {
    put_file("small.dat", small_deck());
    ASSERT_EQ(run_engine(answers("16 32", "x", "0", "10.", "x")).status, 0);
    // Cutting the file to the bare spectra removes the 416-byte fingerprint, so the check returns
    // Unmarked.
    fs::resize_file("small.wkg", kUnits16x32);
    const RunResult run = run_engine(answers("16 32", "y", "-1", "10.", "y"));
    ASSERT_EQ(run.status, 0) << run.message;
    EXPECT_NE(
        run.screen.find("\n <<<  Warning: small.wkg carries no fingerprint of the run it was made for; it is used "
                        "unchecked  >>>\n"),
        std::string::npos)
        << run.screen;
    // The run goes on despite the warning and writes status 3 into its work file, not the -1 of a
    // refused run.
    EXPECT_EQ(status_bytes("y.wkf"), "   3");
}

}  // namespace
}  // namespace sheet::engine::testing
