// Restarting a run from its work file: the run variables come back from the header record
// rounded to the digits of its edit items, and the step sequence follows the status word.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "../runs/spine_fixture.hpp"
#include "run_fixture.hpp"
#include "common/work_file.hpp"
#include "engine/run/dialogue.hpp"
#include "engine/run/run_header.hpp"
#include "engine/run/setup_phase.hpp"

namespace sheet::engine::testing {
namespace {

// A value rounded to `digits` significant digits, as an E edit item of that many digits keeps it.
float rounded_float(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    return std::strtof(text, nullptr);
}
double rounded_double(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    return std::strtod(text, nullptr);
}

// A deck whose values all carry more digits than the header keeps.
std::string restart_deck() {
    return "Restart deck with many digits\n"
           "&GEN_DESCRIPTION ILN=4, JLN=2, DX=1234.567, DY=2345.678, NPOINT=2, POINT='North','South',\n"
           "  XPNT=1.234567, 2.5, YPNT=0.3333333, 1.75 &END\n"
           "&EMBED_STRUCTURE NLAYER=3, DZ=0., 1234.5678, 9876.54321, SIGMA=0., 0.0123456789, 0.3333333, 1.2345678 &END\n"
           "&INHOM_COND_LAYER IND_IN=0, DZ0=12.345678, SMLT=1.1111111, SNRM=12.345678, SMIN=1., SMAX=100. &END\n"
           "1. 2. 3. 4. 5. 6. 7. 8.\n";
}

// The set-up of a new run through the engine's own steps, keeping the run object to compare.
struct Original {
    Model model;
    hankel::NormalResponse normal;
    float S0 = 0.0f;
};

class RestartTest : public SpineTest {
protected:
    Original set_up() {
        std::istringstream keyboard("12.34567\n33.33\n");
        std::ostringstream screen;
        Console console(keyboard, screen);
        SheetRun run(console, 16, 32);
        set_up_run(run, "restart", "intllocl", 0);
        return {run.model, run.set_up.normal, run.set_up.S0};
    }
};

TEST_F(RestartTest, RestoresTheRoundedRunVariables) {
    put_file("restart.dat", restart_deck());
    const Original o = set_up();
    ASSERT_EQ(status_bytes("restart.wkf"), "   0");

    std::istringstream keyboard;
    std::ostringstream screen;
    Console console(keyboard, screen);
    SheetRun run(console, 16, 32);
    open_run(run, "restart", "extledip", 3);  // the answers of a restarted run give way to the stored modes
    const std::optional<WorkHeader> header = read_header(run.files.work);
    ASSERT_TRUE(header.has_value());
    restart_run(run, *header);

    const Model& m = run.model;
    EXPECT_EQ(m.title, o.model.title);
    EXPECT_EQ(m.T, rounded_float(12.34567f, 5));
    EXPECT_EQ(m.polarization_id, 'A');
    EXPECT_EQ(m.polarization_angle, rounded_float(33.33f, 3));  // F6.1
    EXPECT_EQ(m.DX, rounded_float(1234.567f, 3));
    EXPECT_EQ(m.DY, rounded_float(2345.678f, 3));
    EXPECT_EQ(m.DXDY, rounded_float(1234.567f * 2345.678f, 3));
    ASSERT_EQ(m.NLAYER, 3);
    for (int k = 0; k <= 3; ++k) {
        EXPECT_EQ(m.DZ[k], rounded_float(o.model.DZ[k], 5)) << k;
        EXPECT_EQ(m.SIGMA[k], rounded_float(o.model.SIGMA[k], 5)) << k;
    }
    EXPECT_EQ(m.DZ0, rounded_float(12.345678, 5));
    EXPECT_EQ(m.DZ[0], m.DZ0);
    ASSERT_EQ(m.NPOINT, 2);
    EXPECT_EQ(m.POINT[1], o.model.POINT[1]);
    EXPECT_EQ(m.XPNT[0], rounded_float(o.model.XPNT[0], 5));
    EXPECT_EQ(m.YPNT[0], rounded_float(o.model.YPNT[0], 5));
    EXPECT_EQ(m.IND_IN, 0);
    EXPECT_EQ(m.SMLT, rounded_float(1.1111111f, 5));
    EXPECT_EQ(m.Snorm, rounded_float(o.model.Snorm, 5));
    EXPECT_EQ(run.set_up.S0, rounded_float(o.S0, 5));
    EXPECT_EQ(run.config.SBL, StartMode::INTL);
    EXPECT_EQ(run.config.SYB, SourceMode::LOCL);
    EXPECT_EQ(run.config.SBL_text, "INTL");
    EXPECT_EQ(run.config.SYB_text, "LOCL");
    EXPECT_EQ(run.set_up.fft_scratch, (std::array<std::int32_t, 3>{48, 0, 0}));

    // The normal section: Z and Lambda0 as stored, |Lambda0| and RO_app recomputed from them.
    const hankel::NormalResponse& n = run.set_up.normal;
    EXPECT_EQ(n.re_z, rounded_float(o.normal.re_z, 5));
    EXPECT_EQ(n.im_z, rounded_float(o.normal.im_z, 5));
    EXPECT_EQ(n.lambda0.real(), rounded_double(o.normal.lambda0.real(), 5));
    EXPECT_EQ(n.lambda0.imag(), rounded_double(o.normal.lambda0.imag(), 5));
    EXPECT_EQ(n.z.real(), rounded_double(o.normal.z.real(), 5));
    EXPECT_EQ(n.lambda0_single.real(), rounded_float(o.normal.lambda0_single.real(), 5));
    const double wm = 6.283185307179586 / m.T * 1.2566370614359173e-06;
    EXPECT_DOUBLE_EQ(n.omega_mu0, wm);
    const double a = std::abs(std::complex<double>(n.lambda0_single));
    EXPECT_NEAR(n.abs_lambda0, a, 1e-6 * a);
    EXPECT_NEAR(n.ro_app, wm * a * a, 1e-5 * wm * a * a);
    EXPECT_NEAR(n.ro_app, o.normal.ro_app, 1e-3 * o.normal.ro_app);

    // The restart shows the period block of the rounded values and the file sizes.
    EXPECT_NE(screen.str().find("Z = ("), std::string::npos);
    EXPECT_NE(screen.str().find(" <<<  The index file size:   22      The contiguous file size:   53  >>>"),
              std::string::npos)
        << screen.str();
}

std::string sample_answers_with(const std::string& print, const std::string& step) {
    std::string a = replaced(sample_answers_x(), "block32_x\nblock32.dat", print + "\nblock32.dat");
    return replaced(a, "\n0\n", "\n" + step + "\n");
}

TEST_F(RestartTest, StepThreeOnAFinishedRunRewritesTheOutputOnly) {
    put_file("block32.dat", sample_deck());
    ASSERT_EQ(run_engine(sample_answers_x()).status, 0);
    const std::string header = contents("block32_x.wkf").substr(4096, 8192);

    // NBSTEP 3 asks no period or polarization: the answers after EPS0 and IT_MAX are left over.
    const RunResult run = run_engine(sample_answers_with("again", "3"));
    ASSERT_EQ(run.status, 0) << run.message;
    EXPECT_EQ(status_bytes("block32_x.wkf"), "   3");
    EXPECT_EQ(contents("block32_x.wkf").substr(4096, 8192), header);
    // The period block of the restart shows Z rounded to the five digits of the header.
    EXPECT_NE(run.screen.find("        Z = ( 9.673600E-04, -2.348200E-03 )"), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("QX_ITR0"), std::string::npos);
    EXPECT_EQ(run.screen.find("QX_ITER"), std::string::npos);
    EXPECT_NE(run.screen.find("   <<<   QX_OUPT   >>>"), std::string::npos);
    EXPECT_TRUE(contents("AGAIN.PRN").starts_with("\n\n\n\n\nConductive block"));
}

TEST_F(RestartTest, StepTwoAcceptsTheTextStatusAndRejectsAStatusBelowOne) {
    put_file("block32.dat", sample_deck());
    ASSERT_EQ(run_engine(sample_answers_x()).status, 0);

    // The text "   3" read as a 4-byte integer is a large positive number: step 2 runs.
    RunResult run = run_engine(sample_answers_with("second", "2"));
    ASSERT_EQ(run.status, 0) << run.message;
    EXPECT_NE(run.screen.find("   <<<   QX_ITER   >>>"), std::string::npos);
    EXPECT_EQ(status_bytes("block32_x.wkf"), "   3");

    // The integer 0 in the status word stops step 2.
    {
        std::fstream file("block32_x.wkf", std::ios::in | std::ios::out | std::ios::binary);
        const std::int32_t zero = 0;
        file.write(reinterpret_cast<const char*>(&zero), 4);
    }
    run = run_engine(sample_answers_with("third", "2"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.message, "");
    EXPECT_TRUE(run.screen.ends_with("\n\n <<<  Step Number Error  >>>\n")) << run.screen;
}

TEST_F(RestartTest, StepOneOnAnUnfinishedSetUpReturnsToTheModeQuestion) {
    put_file("block32.dat", replaced(sample_deck(), "ILN=12", "ILN=0"));
    ASSERT_EQ(run_engine(sample_answers_x()).message, "<<<  Error: Array S  X-size  >>>");
    ASSERT_EQ(status_bytes("block32_x.wkf"), "  -1");
    put_file("block32.dat", sample_deck());

    // Step 1 finds "  -1" and goes back, silently, to the mode question; the second answer set
    // runs a new set-up.
    const std::string answers =
        "32 32\nsecond\nblock32.dat\nblock32_x\nblock32\nintllocl\n1\n1.e-4 40\nintllocl\n0\n1.e-4 40\n100.\nx\n";
    const RunResult run = run_engine(answers);
    ASSERT_EQ(run.status, 0) << run.message;
    const std::string mode_prompt = " <<  Enter  SBL (intl/extl) and \n     SYB (locl/rgnl/edip)[2A4]: \n";
    const std::string step_and_limits = " <<  Enter   NBSTEP    [-1,0:3] : \n <<  Enter   EPS0,  IT_MAX    : \n";
    EXPECT_NE(run.screen.find(mode_prompt + step_and_limits + mode_prompt + step_and_limits), std::string::npos)
        << run.screen;
    EXPECT_EQ(status_bytes("block32_x.wkf"), "   3");
}

// Bytes written over a work file at `offset`.
void overwrite(const fs::path& file, std::streamoff offset, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(RestartTest, StepTwoOrThreeAfterAnUnfinishedSetUpSaysToStartFromStepZero) {
    put_file("block32.dat", sample_deck());
    ASSERT_EQ(run_engine(sample_answers_x()).status, 0);
    // A run killed in its kernel step: the header is written, the status word still "  -1".
    overwrite("block32_x.wkf", 0, "  -1");
    for (const char* step : {"2", "3"}) {
        SCOPED_TRACE(step);
        const RunResult run = run_engine(sample_answers_with("again", step));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.message, "<<<  The set-up of block32_x.wkf did not finish: start the run again from step 0  >>>");
        EXPECT_EQ(status_bytes("block32_x.wkf"), "  -1");
        EXPECT_FALSE(fs::exists("AGAIN.PRN"));
    }
}

// The four bytes of a status word holding the integer `step`, as steps 1 and 2 write it.
std::string integer_word(std::int32_t step) {
    std::string word(4, '\0');
    std::memcpy(word.data(), &step, 4);
    return word;
}

// What a run did, in order: "back" for each return to the mode question, the steps it ran, and
// the message that ended it.
std::string road(const RunResult& run) {
    const std::string mode_prompt = " <<  Enter  SBL (intl/extl) and ";
    std::string seen;
    for (std::size_t at = run.screen.find(mode_prompt);
         (at = run.screen.find(mode_prompt, at + 1)) != std::string::npos;)
        seen += "back ";
    for (const char* step : {"QX_ITR0", "QX_ITER", "QX_OUPT"})
        if (run.screen.find(std::string("<<<   ") + step + "   >>>") != std::string::npos)
            seen += std::string(step) + " ";
    if (run.status != 0) seen += run.message.empty() ? "(step number error)" : run.message;
    return seen;
}

TEST_F(RestartTest, TheFirstStepAndTheStatusWordChooseTheSteps) {
    put_file("block32.dat", sample_deck());
    ASSERT_EQ(run_engine(sample_answers_x()).status, 0);
    const std::string finished = contents("block32_x.wkf");
    const std::string no_header = "<<<  block32_x.wkf: no header record of a modelling run to restart from  >>>";
    const std::string unfinished =
        "<<<  The set-up of block32_x.wkf did not finish: start the run again from step 0  >>>";
    struct Case {
        std::string status;
        bool header;
        const char* step;
        std::string road;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"   0", true, "1", "QX_ITR0 QX_ITER QX_OUPT "},
             {"   0", true, "2", "QX_ITER QX_OUPT "},  // the text "   0" is a positive integer word
             {"   0", true, "3", "QX_OUPT "},
             {"   0", false, "1", no_header},
             {integer_word(1), true, "1", "back QX_OUPT "},  // a run sent back answers step 3 next
             {integer_word(1), true, "2", "QX_ITER QX_OUPT "},
             {integer_word(1), false, "1", "back " + no_header},
             {integer_word(1), false, "2", no_header},
             {integer_word(2), true, "3", "QX_OUPT "},
             {"   3", true, "1", "back QX_OUPT "},
             {integer_word(0), true, "2", "(step number error)"},
             {integer_word(0), true, "3", "QX_OUPT "},
             {"  -1", true, "1", "back " + unfinished},
             {"  -1", false, "3", unfinished},
         }) {
        SCOPED_TRACE(std::string(c.step) + " on a status word of " + std::to_string(c.status.size()) + " bytes \"" +
                     c.status + "\"" + (c.header ? "" : " without header"));
        put_file("block32_x.wkf", finished);
        overwrite("block32_x.wkf", 0, c.status);
        if (!c.header) overwrite("block32_x.wkf", 4096, std::string(4096, ' '));
        fs::remove("AGAIN.PRN");
        const std::string answers = "32 32\nagain\nblock32.dat\nblock32_x\nblock32\nintllocl\n" + std::string(c.step) +
                                    "\n1.e-4 40\nintllocl\n3\n1.e-4 40\n";
        EXPECT_EQ(road(run_engine(answers)), c.road);
    }
}

TEST_F(RestartTest, ANormThatIsNotFiniteEndsTheIterationAsDiverged) {
    put_file("block32.dat", sample_deck());
    ASSERT_EQ(run_engine(sample_answers_x()).status, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string nan_bytes(reinterpret_cast<const char*>(&nan), 4);
    struct Case {
        const char* status;  // the status word the restart finds
        const char* step;
        const char* file;  // a NaN goes to the first word of this file at `offset`
        std::streamoff offset;
        const char* which;
    } cases[] = {
        // The contrast (kernel unit 1) weighs every pass; the finished run stopped after pass 11.
        {"   3", "2", "block32.wkg", 0, "iteration 12"},
        // The sheet conductance (work record 6 + 17 NR, NR = 1) weighs the source of step 1.
        {"   0", "1", "block32_x.wkf", 22 * 4096, "the initial approximation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        overwrite("block32_x.wkf", 0, c.status);
        overwrite(c.file, c.offset, nan_bytes);
        const std::string state = contents("block32_x.wkf").substr(3 * 4096, 2 * 4096);
        const RunResult run = run_engine(sample_answers_with(std::string("again") + c.step, c.step));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.message,
                  std::string("<<<  The iteration diverged: the norm of ") + c.which + " is not finite  >>>");
        EXPECT_TRUE(contents("block32_x.wkf").substr(3 * 4096, 2 * 4096) == state) << "the state record took the norm";
    }
}

// A header that the programs reading work files would call damaged ends a restart before any
// step, whichever item is off: the same checks for the restart as for every reader.
TEST_F(RestartTest, AHeaderTheReadersCallDamagedEndsTheRestart) {
    put_file("block32.dat", sample_deck());
    ASSERT_EQ(run_engine(sample_answers_x()).status, 0);
    const std::string finished = contents("block32_x.wkf");
    constexpr std::streamoff kHeader = 4096;  // the header record's first byte
    struct Case {
        const char* what;
        std::streamoff column;  // of the item's field in the header text, from 0
        const char* field;
    } cases[] = {
        {"the period", 96, " 0.00000E+00"},                 // item 3, E12.5
        {"NLAYER", 152, "  99"},                            // item 8, I4
        {"a conductivity beyond a float", 444, "  1.0000E+99"},  // SIGMA(2) of item 10, E12.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_file("block32_x.wkf", finished);
        overwrite("block32_x.wkf", kHeader + c.column, c.field);
        const RunResult run = run_engine(sample_answers_with("again", "3"));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.message, "<<<  block32_x.wkf: damaged header record  >>>");
        EXPECT_EQ(status_bytes("block32_x.wkf"), "   3");
        EXPECT_FALSE(fs::exists("AGAIN.PRN"));
    }
}

}  // namespace
}  // namespace sheet::engine::testing
