// Every way the dialogue and model input end a run: the message, the exit status, what the work
// file holds afterwards (nothing but the status word "  -1" when model input stops), and the
// files that must survive: the deck, every file that was there before, and no empty print file.
#include <gtest/gtest.h>

#include <map>

#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

// Says what the test demands of small.wkf after a failed run. Absent means no file. StatusOnly
// means exactly the four bytes "  -1". Unchecked means anything.
enum class WorkFile { Absent, StatusOnly, Unchecked };

// With the defaults, most model-input cases need only a name, answers, deck and message. They then
// expect that exact message from the engine procedure, status 1 and a work file holding only the
// status word.
struct FatalCase {
    const char* name;
    std::string answers;
    std::string deck;     // written to small.dat; empty: no deck file
    std::string message;  // the whole fatal message, or a part of it when `part` is set
    // When set, the message needs only to appear within the run's message.
    bool part = false;
    std::string screen;  // text the screen must show besides the message
    WorkFile work = WorkFile::StatusOnly;
    int status = 1;
    // When set, the message is checked as the end of the screen output, because the program has no
    // separate message channel.
    bool program = false;                           // run the real program instead of the procedure
    std::map<std::string, std::string> files = {};  // put there before the run; must survive unchanged
};

// Both helpers apply one replacement to the small deck or the small answers, so each case differs
// from a passing run in one place.
std::string deck_with(const std::string& from, const std::string& to) { return replaced(small_deck(), from, to); }
std::string answers_with(const std::string& from, const std::string& to) { return replaced(small_answers(), from, to); }

// The tail of the small answers: the regime line, step 0, the line "1.e-3 10", the period "10."
// and the polarization "x".
const std::string kLoclTail = "intllocl\n0\n1.e-3 10\n10.\nx\n";
// An unknown SYB: the message names the accepted words.
const std::string kRegimeError =
    "<<<  Error  regime: SYB must be LOCL, RGNL, EDIP, MDIP or TEST (locl, rgnl, edip and test also in lower case)  >>>";
// The end of the small deck's INHOM_COND_LAYER group with no dipoles; the dipole decks replace it
// with their own members.
const std::string kSources = " NS_DPL=0 &END";

// An electric-dipole deck and its answers (no polarization question).
std::string edip_deck(const std::string& from = "", const std::string& to = "") {
    // One dipole at cell (1,1) with moment RE_PX=1. The optional from/to pair applies one more
    // replacement, which lets a case break a single member.
    std::string deck = deck_with(kSources, " NS_DPL=1, AJSMLT=1., IS_DPL=1, JS_DPL=1, RE_PX=1. &END");
    return from.empty() ? deck : replaced(deck, from, to);
}
// Dipole runs ask no polarization question, so their answers end after the period.
std::string edip_answers() { return answers_with(kLoclTail, "intledip\n0\n1.e-3 10\n10.\n"); }

std::string mdip_deck(const std::string& from = "", const std::string& to = "") {
    std::string deck =
        deck_with(kSources, " NS_DPL=1, AMDMLT=1., ZRECV=0., IS_DPL=1, JS_DPL=1, ZS_DPL=-100., RE_MZ=1. &END");
    return from.empty() ? deck : replaced(deck, from, to);
}
// The regime word must be upper-case "MDIP"; the lower-case spelling is rejected, as the
// LowerCaseMdipIsNoRegime case checks.
std::string mdip_answers() { return answers_with(kLoclTail, "intlMDIP\n0\n1.e-3 10\n10.\n"); }

// The model-input cases follow the order of the checks, so each deck change trips only the check
// it targets. The names are passed to gtest as test names.
std::vector<FatalCase> cases() {
    const std::string deck = small_deck();
    const std::string answers = small_answers();
    // The steps -2 and 4 fall outside the steps -1 and 0..3 that the other runs use.
    const std::string step_error = "\n\n <<<  Step Number Error  >>>\n";
    // Each case runs, in order: name, answers, deck, message, part, screen, work, status, program,
    // files. For example, 10 x 10 = 100 cells is no multiple of 512, while the suggested 10 x 256
    // = 2560 is 5 x 512. Likewise 2048 x 4096 = 8388608 exceeds NXY_MAX = 4194304.
    return {
        // Entry: the mesh limits.
        {"MeshNotMultipleOf512", answers_with("16 32", "10 10"), deck, "<<<  NX*NY   should be multiple of  512  >>>",
         false, "grids near 10 x 10 that qualify: 10 x 256, 256 x 10  >>>\n", WorkFile::Absent, 1, true},
        {"MeshAboveNxyMax", answers_with("16 32", "2048 4096"), deck, "<<<  NX*NY can not be greater than NXY_MAX  >>>",
         false, " <<<  NXY_MAX=4194304    NXY=8388608  >>>\n", WorkFile::Absent},
        {"MeshWithoutCells", answers_with("16 32", "0 512"), deck, "<<<  NX and NY must be at least 1  >>>", false, "",
         WorkFile::Absent},
        {"MeshOfNegativeSizes", answers_with("16 32", "-16 -32"), deck, "<<<  NX and NY must be at least 1  >>>", false,
         "", WorkFile::Absent},
        // Dialogue.
        {"StepBelowRange", answers_with("\n0\n", "\n-2\n"), deck, "", false, step_error, WorkFile::Absent},
        {"StepAboveRange", answers_with("\n0\n", "\n4\n"), deck, "", false, step_error, WorkFile::Absent, 1, true},
        {"PrintFileExists",
         answers,
         deck,
         "<<<  PRNT_FILE open error     ",
         true,
         " <<<  File= SMALL.PRN",
         WorkFile::Absent,
         1,
         false,
         {{"SMALL.PRN", "an earlier report\n"}}},
        {"WorkFileMissingForRestart", answers_with("\n0\n", "\n1\n"), deck, "<<<  WORK_FILE open error  >>>", true, "",
         WorkFile::Absent},
        {"KernelFileMissingForReuse", answers_with("\n0\n", "\n-1\n"), deck, "<<<  GKRN_FILE open error  >>>", true, "",
         WorkFile::Unchecked},
        {"AnswersEndEarly", "16 32\nsmall\nsmall.dat\nsmall\nsmall\nintllocl\n0\n", deck,
         "<<<  Unexpected end of input  >>>", false, "", WorkFile::Unchecked},
        // Model input, in the order of its checks.
        // The deck is opened before the outputs: a mistyped name leaves an earlier run's files alone.
        {"DeckMissing",
         answers,
         "",
         "<<<  DATA_FILE open error  >>>",
         true,
         " <<<  File= small.dat",
         WorkFile::Unchecked,
         1,
         false,
         {{"small.wkf", "an earlier work file"}, {"small.wkg", "an earlier kernel file"}}},
        {"WorkFileNamedAfterDeck", replaced(answers, "small\nsmall\nintl", "small.dat\nsmall\nintl"), deck,
         "<<<  The work file small.dat is the model deck small.dat: give it another name  >>>", false, "",
         WorkFile::Absent},
        {"KernelFileNamedAfterDeck", replaced(answers_with("\n0\n", "\n-1\n"), "small\nintl", "./small.dat\nintl"),
         deck, "<<<  The kernel file ./small.dat is the model deck small.dat: give it another name  >>>", false, "",
         WorkFile::Absent, 1, true},
        // Names that the store would cut.
        {"WorkNameWithBlank", replaced(answers, "small\nsmall\nintl", "my work\nsmall\nintl"), deck,
         "<<<  The file name 'my work.wkf' holds a blank: it would be cut there  >>>", false, "", WorkFile::Absent},
        {"KernelNameTooLong", replaced(answers, "small\nintl", std::string(30, 'k') + "\nintl"), deck,
         "<<<  The file name '" + std::string(30, 'k') + ".w...' is longer than 32 characters: it would be cut  >>>",
         false, "", WorkFile::Absent},
        {"DeckEmpty", answers, "\n", "Group GEN_DESCRIPTION not found", true},
        {"RegionXSizeZero", answers, deck_with("ILN=4", "ILN=0"), "<<<  Error: Array S  X-size  >>>", false, "",
         WorkFile::StatusOnly, 1, true},
        {"RegionXSizeAboveNX", answers, deck_with("ILN=4", "ILN=17"), "<<<  Error: Array S  X-size  >>>"},
        {"RegionYSizeAboveNY", answers, deck_with("JLN=2", "JLN=33"), "<<<  Error: Array S  Y-size  >>>"},
        {"TooManyPoints", answers, deck_with("NPOINT=1", "NPOINT=65"), "<<<  Error: NPOINT must lie in 0..64  >>>"},
        {"NoCellSize", answers, deck_with("DX=1000.,", ""), "<<<  Error: cell sizes DX, DY must be positive  >>>"},
        {"NoLayers", answers, deck_with("NLAYER=2", "NLAYER=0"),
         "<<<  Error Number of Embedding Structure Layers  >>>"},
        {"TooManyLayers", answers, deck_with("NLAYER=2", "NLAYER=23"),
         "<<<  Error Number of Embedding Structure Layers  >>>"},
        // Every real finite and within its range, named with its own line.
        {"CellSizeOverflows", answers, deck_with("DX=1000.", "DX=1e39"),
         "<<<  Group GEN_DESCRIPTION, member DX: 1e39 is too large for a real value (model deck, line 2)  >>>"},
        {"CellSizeARunOfDigits", answers, deck_with("DX=1000.", "DX=" + std::string(1 << 20, '9')),
         "<<<  Group GEN_DESCRIPTION, member DX: " + std::string(32, '9') +
             "... is too large for a real value (model deck, line 2)  >>>"},
        {"CellSizesOutOfRange", answers, deck_with("DX=1000., DY=2000.", "DX=1e20, DY=1e20"),
         "<<<  Group GEN_DESCRIPTION, member DX: 1e20 lies outside 0.001 .. 1E+06 (model deck, line 2)  >>>"},
        {"PointFarOutside", answers, deck_with("XPNT=1.5", "XPNT=1e9"),
         "<<<  Group GEN_DESCRIPTION, member XPNT: 1e9 lies outside -65536 .. 65536 (model deck, line 2)  >>>"},
        {"SnrmOverflows", answers, deck_with("SNRM=10.", "SNRM=1e39"),
         "<<<  Group INHOM_COND_LAYER, member SNRM: 1e39 is too large for a real value (model deck, line 4)  >>>"},
        {"NormalSheetTooConductive", answers, deck_with("SNRM=10.", "SNRM=1e9"),
         "<<<  Error: the normal sheet conductance SMLT*SNRM = 1E+09 S lies above 1E+08 S  >>>"},
        {"RegionValueTooConductive", answers,
         deck_with("SMAX=100.", "SMAX=1e30")
             .replace(deck.find("1. 2. 3. 4. 5. 6. 7. 8."), 23, "1. 2. 3.\n4. 5e8 6. 7. 8."),
         "<<<  Error: the conductance value 5E+08 gives SMLT*value = 5E+08 S, above 1E+08 S (model deck, line 7)  >>>"},
        {"NonNumericValueOnItsLine", answers, deck_with("1. 2. 3. 4. 5. 6. 7. 8.", "1. 2. 3.\n4. x 6.\n7.\n8.\n"),
         "<<<  Bad input value 'x': a finite real number expected (model deck, line 7)  >>>"},
        // The layered section against NLAYER.
        {"NegativeThickness", answers, deck_with("DZ=0., 1000.", "DZ=0., -1000."),
         "<<<  Group EMBED_STRUCTURE, member DZ: -1000. lies outside 0 .. 1E+07 (model deck, line 3)  >>>"},
        {"ConductingLayerWithoutConductivity", answers, deck_with("SIGMA=0., 0.01", "SIGMA=0., 0."),
         "<<<  Error: SIGMA(2) = 0 for NLAYER = 2; each conducting layer and the half-space need 1E-08 .. 1E+08 S/m  >>>"},
        {"NegativeConductivity", answers, deck_with("0.01, 0.1", "0.01, -0.1"),
         "<<<  Group EMBED_STRUCTURE, member SIGMA: -0.1 lies outside 0 .. 1E+08 (model deck, line 3)  >>>"},
        {"MoreLayersThanThicknesses", answers, deck_with("NLAYER=2", "NLAYER=4"),
         "<<<  Error: DZ(3) = 0 for NLAYER = 4; each conducting layer needs a thickness above 0  >>>"},
        {"MoreLayersThanConductivities", answers, deck_with("NLAYER=2, DZ=0., 1000.", "NLAYER=3, DZ=0., 1000., 500."),
         "<<<  Error: SIGMA(4) = 0 for NLAYER = 3; each conducting layer and the half-space need 1E-08 .. 1E+08 S/m  >>>"},
        {"PeriodZero", answers_with("\n10.\n", "\n0\n"), deck, "<<<  Error: the period must be positive  >>>"},
        {"PeriodTiny", answers_with("\n10.\n", "\n1e-30\n"), deck,
         "<<<  Error: the period 1E-30 s lies outside 1E-06 .. 1E+08 s  >>>"},
        {"PolarizationNotANumber", answers_with("\nx\n", "\nabc\n"), deck, "5", false,
         "\n <<< ShPolar Subroutine Error :  Legal Input is {X,Y,Ndegree}   \n", WorkFile::StatusOnly, 5, true},
        {"UnknownRegime", answers_with(kLoclTail, "intlxxxx\n0\n1.e-3 10\n10.\n"), deck, kRegimeError},
        {"LowerCaseMdipIsNoRegime", answers_with(kLoclTail, "intlmdip\n0\n1.e-3 10\n10.\n"), deck, kRegimeError},
        {"DipoleModeOtherThanEAndM", answers_with(kLoclTail, "intlXDIP\n0\n1.e-3 10\n10.\n"), deck, kRegimeError},
        {"InhomGroupMissing", answers, deck.substr(0, deck.find("&INHOM")), "Group INHOM_COND_LAYER not found", true},
        {"SmltZero", answers, deck_with("SMLT=1.", "SMLT=0."), "<<<  Wrong  Smlt    value  >>>"},
        {"SnrmNotGiven", answers, deck_with("SNRM=10.,", ""), "<<<  Wrong  Snrm    value  >>>"},
        {"SnrmNegative", answers, deck_with("SNRM=10.", "SNRM=-1."), "<<<  Wrong  Snrm    value  >>>"},
        {"SminNegative", answers, deck_with("SMIN=1.", "SMIN=-1."), "<<<  Wrong  Smin    value  >>>"},
        {"SminNotGiven", answers, deck_with("SMIN=1.,", ""), "<<<  Wrong  Smin    value  >>>"},
        {"SmaxNotAboveSmin", answers, deck_with("SMAX=100.", "SMAX=1."), "<<<  Wrong  Smax    value  >>>"},
        {"EdipWithoutDipoles", edip_answers(), edip_deck("NS_DPL=1", "NS_DPL=0"), "<<<  Wrong  NS_Dpl  value  >>>"},
        {"EdipTooManyDipoles", edip_answers(), edip_deck("NS_DPL=1", "NS_DPL=65"), "<<<  NS_Dpl  is too large  >>>"},
        {"EdipCellOutsideX", edip_answers(), edip_deck("IS_DPL=1", "IS_DPL=11"), "<<<  Wrong  IS_Dpl  value  >>>"},
        {"EdipCellOutsideY", edip_answers(), edip_deck("JS_DPL=1", "JS_DPL=-15"), "<<<  Wrong  JS_Dpl  value  >>>"},
        {"EdipMultiplierZero", edip_answers(), edip_deck("AJSMLT=1.", "AJSMLT=0."), "<<<  Wrong  aJsMlt  value  >>>"},
        {"EdipMomentZero", edip_answers(), edip_deck("RE_PX=1.", "RE_PX=0."), "<<<  Wrong  Px,Py   value  >>>"},
        {"MdipMultiplierZero", mdip_answers(), mdip_deck("AMDMLT=1.", "AMDMLT=0."), "<<<  Wrong  aMdMlt  value  >>>"},
        {"MdipReceiverAbove", mdip_answers(), mdip_deck("ZRECV=0.", "ZRECV=1."), "<<<  Wrong  ZRecv   value  >>>"},
        {"MdipDipoleBelow", mdip_answers(), mdip_deck("ZS_DPL=-100.", "ZS_DPL=0."), "<<<  Wrong  ZS_Dpl  value  >>>"},
        {"MdipDipoleAtReceiver", mdip_answers(), mdip_deck("ZRECV=0.", "ZRECV=-100."),
         "<<<  Wrong  ZS_Dpl=ZRecv  value  >>>"},
        {"MdipMomentZero", mdip_answers(), mdip_deck("RE_MZ=1.", "RE_MZ=0."), "<<<  Wrong  Mx,My,Mz value >>>"},
        {"FewerConductanceValues", answers, deck_with("1. 2. 3. 4. 5. 6. 7. 8.", "1. 2. 3."),
         "<<<  Error: the model deck holds fewer than ILN*JLN = 8 conductance values  >>>"},
        {"ConductanceValuesCutBySlash", answers, deck_with("1. 2. 3. 4. 5. 6. 7. 8.", "1. 2. 3. /"),
         "<<<  Error: the model deck holds fewer than ILN*JLN = 8 conductance values  >>>"},
        // The set-up phase after model input.
        {"ZeroConductance", answers, deck_with("SMIN=1.", "SMIN=0.").replace(deck.find("1. 2. 3."), 2, "0."),
         "<<<  Error: the sheet conductance of cell (7,16) is not positive; S0 cannot be formed  >>>", false, "",
         WorkFile::Unchecked},
        {"GridOneCellWide", answers_with("16 32", "1 512"),
         deck_with("ILN=4", "ILN=1").replace(deck.find("1. 2. 3. 4. 5. 6. 7. 8."), 23, "1. 2."),
         "<<<  The grid is too narrow: NX and NY must be at least 2 (NX=1, NY=512)  >>>", false, "",
         WorkFile::Unchecked},
        {"GridOneCellLong", answers_with("16 32", "512 1"),
         deck_with("ILN=4", "ILN=1").replace(deck.find("1. 2. 3. 4. 5. 6. 7. 8."), 23, "1. 2."),
         "<<<  The grid is too narrow: NX and NY must be at least 2 (NX=512, NY=1)  >>>", false, "",
         WorkFile::Unchecked},
    };
}

// Lets gtest print a case by its name rather than as a byte dump of the struct.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalTest : public SpineTest, public ::testing::WithParamInterface<FatalCase> {};

// Sets up the folder, runs once, then checks the status, message, screen, work file and surviving
// files.
TEST_P(FatalTest, EndsWithItsMessage) {
    const FatalCase& c = GetParam();
    // An empty deck writes no file, which is how DeckMissing gets a missing deck.
    if (!c.deck.empty()) put_file("small.dat", c.deck);
    for (const auto& [file, text] : c.files) put_file(file, text);
    // Chooses the real program or the engine procedure, as set in `program`.
    const RunResult run = c.program ? run_program(c.answers) : run_engine(c.answers);

    EXPECT_EQ(run.status, c.status);
    // For the program, an empty message appends nothing, and every screen ends with "". Only the
    // status and the `screen` text then decide, as in StepAboveRange.
    if (c.program) {
        // The program writes the message as a line of its own after the screen output.
        const std::string shown = c.message.empty() ? "" : c.message + "\n";
        EXPECT_TRUE(run.screen.ends_with(shown)) << run.screen;
        EXPECT_NE(run.screen.find(c.screen), std::string::npos) << run.screen;
    } else {
        // Failed opens report the file name after the fixed text, so those cases match only a part
        // of the message.
        if (c.part)
            EXPECT_NE(run.message.find(c.message), std::string::npos) << run.message;
        else
            EXPECT_EQ(run.message, c.message);
        // What the program shows: the screen, then the message (a failed open reports the file in it).
        EXPECT_NE((run.screen + run.message).find(c.screen), std::string::npos) << run.screen << run.message;
        // The screen before the message must end with a newline so that the message starts a line
        // of its own.
        EXPECT_TRUE(run.screen.ends_with("\n")) << "the message must start on a line of its own";
    }
    switch (c.work) {
        case WorkFile::Absent:
            EXPECT_FALSE(fs::exists("small.wkf"));
            break;
        case WorkFile::StatusOnly:
            // The only content allowed is the four-byte status word; any record written before the
            // checks would lengthen the file.
            EXPECT_EQ(contents("small.wkf"), "  -1") << "model input wrote to the work file before its checks passed";
            break;
        case WorkFile::Unchecked:
            break;
    }
    // No failure may change the deck that was read.
    if (!c.deck.empty()) EXPECT_EQ(contents("small.dat"), c.deck) << "the deck was changed";
    // Files placed before the run, such as an earlier report, work file or kernel file, must keep
    // their contents.
    for (const auto& [file, text] : c.files) EXPECT_EQ(contents(file), text) << file << " was changed";
    // A failed run takes back the print file it created: left empty, it would block the rerun.
    if (!c.files.contains("SMALL.PRN")) EXPECT_FALSE(fs::exists("SMALL.PRN"));
}

// Test names come from the case names, so each must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Spine, FatalTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

// A run the free memory cannot hold (the free memory faked through the environment) ends before
// its files are opened: an earlier run's work and kernel files survive, no print file is left.
// With enough memory free the same run goes through.
TEST_F(SpineTest, ARunTheMemoryCannotHoldEndsBeforeItsFiles) {
    put_file("small.dat", small_deck());
    put_file("small.wkf", "an earlier work file");
    put_file("small.wkg", "an earlier kernel file");
    // The fake free memory is 10,000,000 bytes, which the message reports as 10 MB. That is below
    // the roughly 17 MB that 16 x 32 cells need, so the run ends before opening any file.
    const RunResult refused = run_program(small_answers(), "sheetmodel", {{"SHEET_FAKE_FREE_MEMORY", "10000000"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.screen.ends_with("<<<  The run needs about 17 MB of memory for 16 x 32 cells; only 10 MB are "
                                         "free: use fewer cells, or free memory  >>>\n"))
        << refused.screen;
    // The refusal comes before the files are opened, so the earlier work and kernel files keep
    // their text.
    EXPECT_EQ(contents("small.wkf"), "an earlier work file");
    EXPECT_EQ(contents("small.wkg"), "an earlier kernel file");
    EXPECT_FALSE(fs::exists("SMALL.PRN"));

    // 20,000,000 bytes is above the 17 MB estimate. Since the refused run left no SMALL.PRN, the
    // print file can be created now.
    const RunResult run = run_program(small_answers(), "sheetmodel", {{"SHEET_FAKE_FREE_MEMORY", "20000000"}});
    EXPECT_EQ(run.status, 0) << run.screen;
    // A run that goes through rewrites the work file.
    EXPECT_NE(contents("small.wkf"), "an earlier work file");
}

// Every program refuses, at its name prompts, a file name that its opening would cut.
TEST_F(SpineTest, EveryDialogueRefusesANameThatWouldBeCut) {
    // Forty characters exceed the 32-character limit. The message shows only the first 32 followed
    // by "...".
    const std::string too_long(40, 'n');
    const std::string long_message =
        "<<<  The file name '" + std::string(32, 'n') + "...' is longer than 32 characters: it would be cut  >>>\n";
    const std::string blank_message = "<<<  The file name 'my work.wkf' holds a blank: it would be cut there  >>>\n";
    struct Case {
        const char* program;
        std::string answers;
        std::string message;
    } cases[] = {
        {"sheetmodel", "16 32\nrun\nsmall.dat\nmy work\n", blank_message},
        {"sheetmodel", "16 32\nrun\nsmall.dat\nrun\n" + too_long + "\n", long_message},
        {"fieldmap", "my work\n", blank_message},
        {"respdiagram", too_long + "\n", long_message},
        {"sheetbatch", "16 32\n" + too_long + "\n", long_message},
    };
    // The folder is not cleared between cases, so each case must leave no RUN.PRN behind for the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + ": " + c.answers);
        const RunResult run = run_program(c.answers, c.program);
        EXPECT_EQ(run.status, 1);
        // The leading newline demands that the message stand on a line of its own at the end of
        // the screen.
        EXPECT_TRUE(run.screen.ends_with("\n" + c.message)) << run.screen;
        EXPECT_FALSE(fs::exists("RUN.PRN")) << "the empty print file was left";
    }
}

}  // namespace
}  // namespace sheet::engine::testing
