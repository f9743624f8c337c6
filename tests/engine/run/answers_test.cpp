// The answers of the dialogue that are parsed rather than read free-form: the mode line and the
// polarization; and the mesh limits at their boundaries.
#include <gtest/gtest.h>

#include <sstream>

#include "common/errors.hpp"
#include "engine/model/polarization.hpp"
#include "engine/run/dialogue.hpp"

namespace sheet::engine {
namespace {

TEST(ModeAnswer, FoldsExactlyTheLowerCaseModesAndNamesTheirModes) {
    using Start = StartMode;
    using Source = SourceMode;
    struct Case {
        const char* line;
        const char* SBL;
        const char* SYB;
        Start start;
        Source source;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"intlLOCL", "INTL", "LOCL", Start::INTL, Source::LOCL},
             {"Intllocl", "Intl", "LOCL", Start::kOther, Source::LOCL},  // a capital I stays as typed
             {"extledip", "EXTL", "EDIP", Start::EXTL, Source::EDIP},
             {"intlrgnl", "INTL", "RGNL", Start::INTL, Source::RGNL},
             {"intltest", "INTL", "TEST", Start::INTL, Source::TEST},
             {"intlmdip", "INTL", "mdip", Start::INTL, Source::kOther},  // "MDIP" only in upper case
             {"EXTLMDIP and more", "EXTL", "MDIP", Start::EXTL, Source::MDIP},
             {"intl", "INTL", "    ", Start::INTL, Source::kOther},
             {"in", "in  ", "    ", Start::kOther, Source::kOther},
             {"", "    ", "    ", Start::kOther, Source::kOther},
             {"intl locl", "INTL", " loc", Start::INTL, Source::kOther},  // no separator: the second four characters
         }) {
        const ModeAnswer a = parse_mode_answer(c.line);
        EXPECT_EQ(a.SBL, c.SBL) << c.line;
        EXPECT_EQ(a.SYB, c.SYB) << c.line;
        RunConfig config;
        config.set_modes(a.SBL, a.SYB);
        EXPECT_EQ(config.SBL, c.start) << c.line;
        EXPECT_EQ(config.SYB, c.source) << c.line;
        EXPECT_EQ(config.SBL_text, c.SBL) << c.line;  // the header record keeps the words as answered
        EXPECT_EQ(config.SYB_text, c.SYB) << c.line;
    }
}

TEST(Polarization, LettersAndAnglesAsF61) {
    struct Case {
        const char* answer;
        char id;
        float angle;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"x", 'X', 0.0f},
             {"X-polarization", 'X', 0.0f},
             {" y", 'Y', 90.0f},
             {"30.", 'A', 30.0f},
             {"30", 'A', 3.0f},  // no decimal point: the last digit is a tenth
             {"45", 'A', 4.5f},
             {"  -12.5", 'A', -12.0f},  // only the first six characters count
             {"", 'A', 0.0f},
             {"      ", 'A', 0.0f},
         }) {
        const std::optional<Polarization> p = read_polarization(c.answer);
        ASSERT_TRUE(p.has_value()) << c.answer;
        EXPECT_EQ(p->id, c.id) << c.answer;
        EXPECT_FLOAT_EQ(p->angle, c.angle) << c.answer;
    }
    for (const char* bad : {"abc", "1a", "z"}) EXPECT_FALSE(read_polarization(bad).has_value()) << bad;
}

TEST(MeshLimits, AcceptsTheBoundaries) {
    struct Case {
        int NX, NY;
        const char* message;  // empty: accepted
        const char* screen;   // what the check writes before its message
    };
    const Case cases[] = {
        {16, 32, "", ""},    // NXY = 512
        {256, 256, "", ""},  // the old limit
        {2, 256, "", ""},
        {2048, 2048, "", ""},  // NXY = NXY_MAX
        {8192, 512, "", ""},   // the longest side
        {1, 512, "too narrow", ""},  // one cell wide: no transform
        {512, 1, "too narrow", ""},
        {16384, 256, "too long", ""},  // a side longer than the header's fields hold
        {16, 33, "multiple of  512",
         " <<<  The work file keeps a real and an imaginary plane of NX*NY values in whole records of 4096 bytes;"
         " grids near 16 x 33 that qualify: 16 x 32, 16 x 64, 512 x 33  >>>\n"},
        {100, 100, "multiple of  512",
         " <<<  The work file keeps a real and an imaginary plane of NX*NY values in whole records of 4096 bytes;"
         " grids near 100 x 100 that qualify: 100 x 128, 128 x 100  >>>\n"},
        {2049, 2048, "greater than NXY_MAX", " <<<  NXY_MAX=4194304    NXY=4196352  >>>\n"},
        {99999, 99999, "greater than NXY_MAX", " <<<  NXY_MAX=4194304    NXY=9999800001  >>>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.NX << " x " << c.NY);
        std::istringstream in;
        std::ostringstream out;
        Console console(in, out);
        try {
            check_mesh(console, c.NX, c.NY);
            EXPECT_STREQ(c.message, "");
        } catch (const FatalError& e) {
            EXPECT_NE(std::string(c.message), "");
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(out.str(), c.screen);
    }
}

}  // namespace
}  // namespace sheet::engine
