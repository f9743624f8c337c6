// The answers of the dialogue that are parsed rather than read free-form: the mode line and the
// polarization; and the mesh limits at their boundaries.
#include <gtest/gtest.h>

#include <sstream>

#include "common/errors.hpp"
#include "engine/run/dialogue.hpp"
#include "engine/model/polarization.hpp"

namespace sheet::engine {
namespace {

TEST(ModeAnswer, FoldsExactlyTheLowerCaseModes) {
    struct Case {
        const char* line;
        const char* SBL;
        const char* SYB;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"intlLOCL", "INTL", "LOCL"},
             {"Intllocl", "Intl", "LOCL"},  // a capital I stays as typed and matches no mode
             {"extledip", "EXTL", "EDIP"},
             {"intlrgnl", "INTL", "RGNL"},
             {"intltest", "INTL", "TEST"},
             {"intlmdip", "INTL", "mdip"},  // "MDIP" only in upper case
             {"EXTLMDIP and more", "EXTL", "MDIP"},
             {"intl", "INTL", "    "},
             {"in", "in  ", "    "},
             {"", "    ", "    "},
             {"intl locl", "INTL", " loc"},  // no separator: the second four characters
         }) {
        const ModeAnswer a = parse_mode_answer(c.line);
        EXPECT_EQ(a.SBL, c.SBL) << c.line;
        EXPECT_EQ(a.SYB, c.SYB) << c.line;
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
    EXPECT_NO_THROW(check_mesh(console, 1, 512));
    EXPECT_THROW(check_mesh(console, 16, 33), FatalError);
    EXPECT_THROW(check_mesh(console, 512, 256), FatalError);
    EXPECT_EQ(out.str(), " <<<  NXY_MAX=65536    NXY=*****  >>>\n");
}

}  // namespace
}  // namespace sheet::engine
