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
    std::istringstream in;
    std::ostringstream out;
    Console console(in, out);
    EXPECT_NO_THROW(check_mesh(console, 16, 32));    // NXY = 512
    EXPECT_NO_THROW(check_mesh(console, 256, 256));  // NXY = NXY_MAX
    EXPECT_NO_THROW(check_mesh(console, 2, 256));
    EXPECT_THROW(check_mesh(console, 1, 512), FatalError);  // one cell wide: no transform
    EXPECT_THROW(check_mesh(console, 512, 1), FatalError);
    EXPECT_THROW(check_mesh(console, 16, 33), FatalError);
    EXPECT_THROW(check_mesh(console, 512, 256), FatalError);
    EXPECT_EQ(out.str(), " <<<  NXY_MAX=65536    NXY=*****  >>>\n");
}

}  // namespace
}  // namespace sheet::engine
