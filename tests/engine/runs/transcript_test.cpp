// The sample deck run with its answers piped in: the screen transcript of the dialogue and the
// set-up phase, and the report head, against golden files checked line by line against the
// edit lists of the dialogue, the period block, the tables and the conductance map.
#include <gtest/gtest.h>

#include <vector>

#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

std::string golden(const char* name) {
    std::ifstream in(fs::path(SUITE_TEST_DATA) / "engine/runs/golden" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the actual text beside the build for a reviewer when it differs from the golden file.
void keep_actual(const char* name, const std::string& text) {
    const fs::path dir = fs::path(SUITE_BINARY_DIR) / "golden_actual";
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
}

void expect_starts_with(const std::string& text, const char* golden_name) {
    const std::string expected = golden(golden_name);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << golden_name;
    if (text.compare(0, expected.size(), expected) != 0) {
        keep_actual(golden_name, text);
        ADD_FAILURE() << golden_name << " differs; the actual text is in " << SUITE_BINARY_DIR << "/golden_actual";
    }
}

TEST_F(SpineTest, SampleDeckTranscriptAndReportHead) {
    put_file("block32.dat", sample_deck());
    const RunResult run = run_engine(sample_answers_x());
    ASSERT_EQ(run.status, 0) << run.message;

    // Dialogue, title, S0, period block, layer table, file sizes, S0(x,y) map, points table.
    expect_starts_with(run.screen, "block32_x_setup.screen");
    // Then the steps in their order, each with its banner.
    std::size_t at = golden("block32_x_setup.screen").size();
    for (const char* banner :
         {"   <<<   QX_KERN   >>>", "   <<<   QX_ITR0   >>>", "   <<<   QX_ITER   >>>", "   <<<   QX_OUPT   >>>"}) {
        at = run.screen.find(banner, at);
        ASSERT_NE(at, std::string::npos) << banner;
    }
    expect_starts_with(contents("BLOCK32_X.PRN"), "block32_x_head.prn");
    EXPECT_EQ(status_bytes("block32_x.wkf"), "   3");
}

}  // namespace
}  // namespace sheet::engine::testing
