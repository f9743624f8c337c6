// What the modelling program's dialogue says on the screen besides its prompts: the model deck
// found under the same name in the other case, and the polarization angle as it was read.
#include <gtest/gtest.h>

#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

// The deck is written to disk as `file`, and the DATAFN prompt is answered with `answer`. A
// nonzero `status` means the run must fail, in which case only its message is checked.
struct DeckCase {
    const char* name;
    const char* file;    // the deck's name on disk
    const char* answer;  // the answer to the DATAFN prompt
    std::string note;    // the screen line; empty: none
    int status = 0;
};

TEST_F(SpineTest, ModelDeckKeepsItsExtensionAndIsFoundInTheOtherCase) {
    const std::string kNote = " <<<  Note: ";
    const std::vector<DeckCase> cases{
        {"default extension as the prompt shows it", "small.dat", "small", ""},
        {"upper-case extension on disk", "small.DAT", "small", "small.dat does not exist; reading small.DAT"},
        {"whole name in upper case on disk", "SMALL.DAT", "small.dat", "small.dat does not exist; reading SMALL.DAT"},
        {"lower case on disk", "small.dat", "small.DAT", "small.DAT does not exist; reading small.dat"},
        {"no such deck in either case", "other.dat", "small", "", 1},
    };
    for (const DeckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the small deck under a name that differs only in case, so the folder
        // is cleared first. Otherwise an earlier case's deck could be found instead.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        put_file(c.file, small_deck());
        // Swaps the deck-name answer "small.dat" of the standard answers for the case's spelling.
        const RunResult run = run_engine(replaced(small_answers(), "small.dat\n", std::string(c.answer) + "\n"));
        EXPECT_EQ(run.status, c.status) << run.screen << run.message;
        // When neither spelling exists, the message names small.dat even though the answer was
        // "small", because the default extension is added.
        if (c.status != 0) {
            EXPECT_NE(run.message.find("File= small.dat"), std::string::npos) << run.message;
            continue;
        }
        const std::size_t note = run.screen.find(kNote);
        if (c.note.empty()) {
            EXPECT_EQ(note, std::string::npos) << run.screen;
        } else {
            EXPECT_NE(run.screen.find(kNote + c.note + ", the same name in the other case  >>>\n"), std::string::npos)
                << run.screen;
        }
        // Finding the deck under the other case must only read it, never rename or rewrite it.
        EXPECT_EQ(contents(c.file), small_deck());
    }
}

// A value without a decimal point is read with its last digit as tenths, so "30" shows 3.00 and
// "30." shows 30.00. The answer "x" names a polarization and prints no angle line.
TEST_F(SpineTest, PolarizationAngleIsShownAsRead) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"30", " <<<  Polarization angle:    3.00 degrees"},
        {"30.", " <<<  Polarization angle:   30.00 degrees"},
        {"x", ""},
    };
    put_file("small.dat", small_deck());
    for (const auto& [answer, line] : cases) {
        SCOPED_TRACE(answer);
        // Removes the last case's outputs. An existing print file ends a run, as the
        // PrintFileExists case in the fatal tests shows.
        for (const char* old : {"SMALL.PRN", "small.wkf", "small.wkg"}) fs::remove(dir_ / old);
        // The polarization answer follows the period answer "10.", so that pair is replaced.
        const RunResult run = run_engine(replaced(small_answers(), "10.\nx\n", "10.\n" + answer + "\n"));
        ASSERT_EQ(run.status, 0) << run.message;
        if (line.empty()) {
            EXPECT_EQ(run.screen.find("Polarization angle"), std::string::npos);
        } else {
            EXPECT_NE(run.screen.find("\n" + line + " (without a decimal point the last digit is tenths)  >>>\n"),
                      std::string::npos)
                << run.screen;
        }
    }
}

}  // namespace
}  // namespace sheet::engine::testing
