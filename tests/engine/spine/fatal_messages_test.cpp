// Every way the dialogue and model input end a run: the message, the exit status, and what the
// work file holds afterwards (nothing but the status word "  -1" when model input stops).
#include <gtest/gtest.h>

#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

// The three things EndsWithItsMessage may require of small.wkf after the run: Absent means the
// file must not exist, StatusOnly means its whole content must be the status word "  -1", and
// Unchecked skips the check for cases that end after the work file may have been written further.
enum class WorkFile { Absent, StatusOnly, Unchecked };

// One row of the table in cases(). The rows are built positionally, so the member order (name,
// answers, deck, message, part, screen, work, status, program) is part of every row, and a member
// added in the middle would shift them all. A row that stops early takes the defaults: a
// status-only work file, exit status 1 and a run of the procedure.
struct FatalCase {
    const char* name;
    std::string answers;
    std::string deck;        // written to small.dat; empty: no deck file
    std::string message;     // the whole fatal message, or a part of it when `part` is set
    // When false, the engine's message must equal `message` exactly. It is only read on the
    // procedure path, since the program path always matches the end of the screen.
    bool part = false;
    // An empty string is found at position 0 of any text, so leaving this empty means no screen
    // check.
    std::string screen;      // text the screen must show besides the message
    WorkFile work = WorkFile::StatusOnly;
    // PolarizationNotANumber is the one case that expects 5, and its message is the text "5".
    int status = 1;
    bool program = false;    // run the real program instead of the procedure
};

// The small deck or answers with the text `from` swapped for `to`; each case changes one item so
// that one check fails.
std::string deckWith(const std::string& from, const std::string& to) { return replaced(smallDeck(), from, to); }
std::string answersWith(const std::string& from, const std::string& to) { return replaced(smallAnswers(), from, to); }

// The end of the small answers from the regime name on: regime intllocl, step 0, the line "1.e-3
// 10", period 10. and polarization x. The regime cases swap this tail for their own.
const std::string kLoclTail = "intllocl\n0\n1.e-3 10\n10.\nx\n";
// The closing text of the source group in the small deck; the dipole decks replace it to declare a
// source.
const std::string kSources = " NS_DPL=0 &END";

// An electric-dipole deck and its answers (no polarization question).
std::string edipDeck(const std::string& from = "", const std::string& to = "") {
    // One electric dipole at cell (1,1) with RE_PX=1.; each dipole case then edits one of these
    // fields through `from` and `to`.
    std::string deck = deckWith(kSources, " NS_DPL=1, AJSMLT=1., IS_DPL=1, JS_DPL=1, RE_PX=1. &END");
    // With no `from` the dipole deck is returned as it stands.
    return from.empty() ? deck : replaced(deck, from, to);
}
// The same tail with the regime named intledip and the final polarization line left out.
std::string edipAnswers() { return answersWith(kLoclTail, "intledip\n0\n1.e-3 10\n10.\n"); }

// One magnetic dipole at ZS_DPL=-100. with the receiver at ZRECV=0. The cases below show that
// ZRECV=1., ZS_DPL=0. and a receiver at the dipole's depth are each refused.
std::string mdipDeck(const std::string& from = "", const std::string& to = "") {
    std::string deck =
        deckWith(kSources, " NS_DPL=1, AMDMLT=1., ZRECV=0., IS_DPL=1, JS_DPL=1, ZS_DPL=-100., RE_MZ=1. &END");
    return from.empty() ? deck : replaced(deck, from, to);
}
// The regime is spelled intlMDIP in upper case; LowerCaseMdipIsNoRegime expects the lower-case
// spelling to be refused as an unknown regime.
std::string mdipAnswers() { return answersWith(kLoclTail, "intlMDIP\n0\n1.e-3 10\n10.\n"); }

// The rows follow the order of the program's checks, so each edit reaches its own check before any
// later one. A row that ends in `true` runs the real program and must therefore spell out message,
// part, screen, work and status before it.
std::vector<FatalCase> cases() {
    const std::string deck = smallDeck();
    const std::string answers = smallAnswers();
    // The step check ends with an empty fatal message; its cases expect "" and look for this text
    // on the screen instead.
    const std::string stepError = "\n\n <<<  Step Number Error  >>>\n";
    return {
        // Entry: the mesh limits.
        {"MeshNotMultipleOf512", answersWith("16 32", "10 10"), deck, "<<<  NX*NY   should be multiple of  512  >>>",
         false, "", WorkFile::Absent, 1, true},
        {"MeshAboveNxyMax", answersWith("16 32", "256 512"), deck, "<<<  NX*NY can not be greater than NXY_MAX  >>>",
         false, " <<<  NXY_MAX=65536    NXY=*****  >>>\n", WorkFile::Absent},
        {"MeshWithoutCells", answersWith("16 32", "0 512"), deck, "<<<  NX and NY must be at least 1  >>>", false, "",
         WorkFile::Absent},
        {"MeshOfNegativeSizes", answersWith("16 32", "-16 -32"), deck, "<<<  NX and NY must be at least 1  >>>",
         false, "", WorkFile::Absent},
        // Dialogue.
        {"StepBelowRange", answersWith("\n0\n", "\n-2\n"), deck, "", false, stepError, WorkFile::Absent},
        {"StepAboveRange", answersWith("\n0\n", "\n4\n"), deck, "", false, stepError, WorkFile::Absent, 1, true},
        {"PrintFileExists", answers, deck, "<<<  PRNT_FILE open error     ", true, " <<<  File= SMALL.PRN",
         WorkFile::Absent},
        {"WorkFileMissingForRestart", answersWith("\n0\n", "\n1\n"), deck, "<<<  WORK_FILE open error  >>>", true,
         "", WorkFile::Absent},
        {"KernelFileMissingForReuse", answersWith("\n0\n", "\n-1\n"), deck, "<<<  GKRN_FILE open error  >>>", true,
         "", WorkFile::Unchecked},
        {"AnswersEndEarly", "16 32\nsmall\nsmall.dat\nsmall\nsmall\nintllocl\n0\n", deck,
         "<<<  Unexpected end of input  >>>", false, "", WorkFile::Unchecked},
        // Model input, in the order of its checks.
        {"DeckMissing", answers, "", "<<<  DATA_FILE open error  >>>", true, " <<<  File= small.dat"},
        {"DeckEmpty", answers, "\n", "Group GEN_DESCRIPTION not found", true},
        {"RegionXSizeZero", answers, deckWith("ILN=4", "ILN=0"), "<<<  Error: Array S  X-size  >>>", false, "",
         WorkFile::StatusOnly, 1, true},
        {"RegionXSizeAboveNX", answers, deckWith("ILN=4", "ILN=17"), "<<<  Error: Array S  X-size  >>>"},
        {"RegionYSizeAboveNY", answers, deckWith("JLN=2", "JLN=33"), "<<<  Error: Array S  Y-size  >>>"},
        {"TooManyPoints", answers, deckWith("NPOINT=1", "NPOINT=65"), "<<<  Error: NPOINT must lie in 0..64  >>>"},
        {"NoCellSize", answers, deckWith("DX=1000.,", ""), "<<<  Error: cell sizes DX, DY must be positive  >>>"},
        {"NoLayers", answers, deckWith("NLAYER=2", "NLAYER=0"), "<<<  Error Number of Embedding Structure Layers  >>>"},
        {"TooManyLayers", answers, deckWith("NLAYER=2", "NLAYER=23"),
         "<<<  Error Number of Embedding Structure Layers  >>>"},
        {"PeriodZero", answersWith("\n10.\n", "\n0\n"), deck, "<<<  Error: the period must be positive  >>>"},
        {"PolarizationNotANumber", answersWith("\nx\n", "\nabc\n"), deck, "5", false,
         "\n <<< ShPolar Subroutine Error :  Legal Input is {X,Y,Ndegree}   \n", WorkFile::StatusOnly, 5, true},
        {"UnknownRegime", answersWith(kLoclTail, "intlxxxx\n0\n1.e-3 10\n10.\n"), deck, "<<<  Error  regime  >>>"},
        {"LowerCaseMdipIsNoRegime", answersWith(kLoclTail, "intlmdip\n0\n1.e-3 10\n10.\n"), deck,
         "<<<  Error  regime  >>>"},
        {"DipoleModeOtherThanEAndM", answersWith(kLoclTail, "intlXDIP\n0\n1.e-3 10\n10.\n"), deck,
         "<<<  Error  regime  >>>"},
        {"InhomGroupMissing", answers, deck.substr(0, deck.find("&INHOM")), "Group INHOM_COND_LAYER not found", true},
        {"SmltZero", answers, deckWith("SMLT=1.", "SMLT=0."), "<<<  Wrong  Smlt    value  >>>"},
        {"SnrmNotGiven", answers, deckWith("SNRM=10.,", ""), "<<<  Wrong  Snrm    value  >>>"},
        {"SnrmNegative", answers, deckWith("SNRM=10.", "SNRM=-1."), "<<<  Wrong  Snrm    value  >>>"},
        {"SminNegative", answers, deckWith("SMIN=1.", "SMIN=-1."), "<<<  Wrong  Smin    value  >>>"},
        {"SminNotGiven", answers, deckWith("SMIN=1.,", ""), "<<<  Wrong  Smin    value  >>>"},
        {"SmaxNotAboveSmin", answers, deckWith("SMAX=100.", "SMAX=1."), "<<<  Wrong  Smax    value  >>>"},
        {"EdipWithoutDipoles", edipAnswers(), edipDeck("NS_DPL=1", "NS_DPL=0"), "<<<  Wrong  NS_Dpl  value  >>>"},
        {"EdipTooManyDipoles", edipAnswers(), edipDeck("NS_DPL=1", "NS_DPL=65"), "<<<  NS_Dpl  is too large  >>>"},
        {"EdipCellOutsideX", edipAnswers(), edipDeck("IS_DPL=1", "IS_DPL=11"), "<<<  Wrong  IS_Dpl  value  >>>"},
        {"EdipCellOutsideY", edipAnswers(), edipDeck("JS_DPL=1", "JS_DPL=-15"), "<<<  Wrong  JS_Dpl  value  >>>"},
        {"EdipMultiplierZero", edipAnswers(), edipDeck("AJSMLT=1.", "AJSMLT=0."), "<<<  Wrong  aJsMlt  value  >>>"},
        {"EdipMomentZero", edipAnswers(), edipDeck("RE_PX=1.", "RE_PX=0."), "<<<  Wrong  Px,Py   value  >>>"},
        {"MdipMultiplierZero", mdipAnswers(), mdipDeck("AMDMLT=1.", "AMDMLT=0."), "<<<  Wrong  aMdMlt  value  >>>"},
        {"MdipReceiverAbove", mdipAnswers(), mdipDeck("ZRECV=0.", "ZRECV=1."), "<<<  Wrong  ZRecv   value  >>>"},
        {"MdipDipoleBelow", mdipAnswers(), mdipDeck("ZS_DPL=-100.", "ZS_DPL=0."), "<<<  Wrong  ZS_Dpl  value  >>>"},
        {"MdipDipoleAtReceiver", mdipAnswers(), mdipDeck("ZRECV=0.", "ZRECV=-100."),
         "<<<  Wrong  ZS_Dpl=ZRecv  value  >>>"},
        {"MdipMomentZero", mdipAnswers(), mdipDeck("RE_MZ=1.", "RE_MZ=0."), "<<<  Wrong  Mx,My,Mz value >>>"},
        {"FewerConductanceValues", answers, deckWith("1. 2. 3. 4. 5. 6. 7. 8.", "1. 2. 3."),
         "<<<  Error: the model deck holds fewer than ILN*JLN = 8 conductance values  >>>"},
        {"ConductanceValuesCutBySlash", answers, deckWith("1. 2. 3. 4. 5. 6. 7. 8.", "1. 2. 3. /"),
         "<<<  Error: the model deck holds fewer than ILN*JLN = 8 conductance values  >>>"},
        // The set-up phase after model input.
        {"ZeroConductance", answers, deckWith("SMIN=1.", "SMIN=0.").replace(deck.find("1. 2. 3."), 2, "0."),
         "<<<  Error: the sheet conductance of cell (7,16) is not positive; S0 cannot be formed  >>>", false, "",
         WorkFile::Unchecked},
        {"FftScratchTooLarge", answersWith("16 32", "1 512"),
         deckWith("ILN=4", "ILN=1").replace(deck.find("1. 2. 3. 4. 5. 6. 7. 8."), 23, "1. 2."),
         "<<<  The  FFT  work arrays cannot be allocated  >>>", false, "", WorkFile::Unchecked},
    };
}

// Makes gtest print a parameter as its name rather than as the raw bytes of a struct that holds
// strings.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalTest : public SpineTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalTest, EndsWithItsMessage) {
    const FatalCase& c = GetParam();
    // DeckMissing relies on an empty deck leaving small.dat unwritten. DeckEmpty passes "\n", so
    // its file exists but holds nothing to read.
    if (!c.deck.empty()) putFile("small.dat", c.deck);
    // The report must not exist before a run, so an existing SMALL.PRN makes the print file's open
    // fail.
    if (std::string(c.name) == "PrintFileExists") putFile("SMALL.PRN", "an earlier report\n");
    const RunResult run = c.program ? runProgram(c.answers) : runEngine(c.answers);

    EXPECT_EQ(run.status, c.status);
    if (c.program) {
        // The program writes the message as a line of its own after the screen output.
        const std::string shown = c.message.empty() ? "" : c.message + "\n";
        EXPECT_TRUE(run.screen.ends_with(shown)) << run.screen;
        EXPECT_NE(run.screen.find(c.screen), std::string::npos) << run.screen;
    } else {
        // Partial matching serves messages that carry more text, such as a failed open's file
        // name.
        if (c.part) EXPECT_NE(run.message.find(c.message), std::string::npos) << run.message;
        else EXPECT_EQ(run.message, c.message);
        // What the program shows: the screen, then the message (a failed open reports the file in it).
        EXPECT_NE((run.screen + run.message).find(c.screen), std::string::npos) << run.screen << run.message;
        EXPECT_TRUE(run.screen.ends_with("\n")) << "the message must start on a line of its own";
    }
    // Each enumerator has its own case, so a new one added to WorkFile would need a branch here.
    switch (c.work) {
        case WorkFile::Absent: EXPECT_FALSE(fs::exists("small.wkf")); break;
        case WorkFile::StatusOnly:
            // small.wkf must hold exactly the status word, with no records written by model input.
            EXPECT_EQ(contents("small.wkf"), "  -1") << "model input wrote to the work file before its checks passed";
            break;
        case WorkFile::Unchecked: break;
    }
}

// The name generator makes each case's `name` the test's name, so names must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Spine, FatalTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sheet::engine::testing
