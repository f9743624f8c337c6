// The example decks run as a user runs them: the programs of the build with the answer files of
// examples/ piped in. Every report, work file and screen they leave must equal, byte for byte, the
// files under golden/examples, which were made by the same runs. A difference names the first
// line (and, for work files, the record and word) where the files part; the actual file is kept
// in golden_actual/examples beside the build.
//
// To renew the golden files after an intended change of the results, run the same answers in an
// empty folder and copy the outputs named below over the golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../common/spawned_program.hpp"
#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

struct ProgramRun {
    const char* program;  // in the build folder
    const char* answers;  // in examples/
    const char* screen;   // where the standard output goes
};

struct ExampleCase {
    const char* name;                 // the folder of its golden files
    std::vector<const char*> inputs;  // copied from examples/
    std::vector<ProgramRun> runs;     // in this order, in one folder
    std::vector<const char*> outputs;
};

const ExampleCase kExamples[] = {
    // The X polarization computes the kernel file, the Y polarization reuses it (step -1).
    {"block32",
     {"block32.dat"},
     {{"sheetmodel", "block32_x.ans", "block32_x.screen"}, {"sheetmodel", "block32_y.ans", "block32_y.screen"}},
     {"BLOCK32_X.PRN", "BLOCK32_Y.PRN", "block32_x.wkf", "block32_y.wkf", "block32_x.screen", "block32_y.screen"}},
    // Three periods, both polarizations and the diagram step each, and the response table.
    {"sweep",
     {"block32.dat", "sweep_periods.dat", "sweep_points.dat"},
     {{"sheetbatch", "sweep.ans", "sweep.screen"}},
     {"sweep_response.dat", "PR_1X.PRN", "PR_1Y.PRN", "PR_2X.PRN", "PR_2Y.PRN", "PR_3X.PRN", "PR_3Y.PRN", "DIAG1.PRN",
      "DIAG2.PRN", "DIAG3.PRN", "sweep.screen"}},
};

constexpr std::size_t kRecordBytes = 4096;

// The line of `text` that holds byte `at`.
std::string line_at(const std::string& text, std::size_t at) {
    std::size_t from = std::min(at, text.size());
    while (from > 0 && text[from - 1] != '\n') --from;
    return text.substr(from, text.find('\n', from) - from);
}

// The 4-byte word of `bytes` that holds byte `at`, in hexadecimal.
std::string word_at(const std::string& bytes, std::size_t at) {
    std::string hex;
    for (std::size_t k = at / 4 * 4; k < std::min(at / 4 * 4 + 4, bytes.size()); ++k) {
        constexpr const char* kDigits = "0123456789abcdef";
        const auto b = static_cast<unsigned char>(bytes[k]);
        hex += {kDigits[b / 16], kDigits[b % 16]};
    }
    return hex;
}

// Where two files part: the first differing byte and, in a text, its line and the two lines
// there; in a work file its record and word and the two words.
std::string first_difference(const std::string& actual, const std::string& expected) {
    const auto parted = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(parted.first - actual.begin());
    const std::string sizes = "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
                              "; first difference at byte " + std::to_string(at);
    if (expected.find('\0') == std::string::npos) {
        const auto line = std::count(actual.begin(), parted.first, '\n') + 1;
        return sizes + " (line " + std::to_string(line) + ")\n  actual:   " + line_at(actual, at) +
               "\n  expected: " + line_at(expected, at);
    }
    return sizes + " (record " + std::to_string(at / kRecordBytes + 1) + ", word " +
           std::to_string(at % kRecordBytes / 4 + 1) + "): " + word_at(actual, at) + " instead of " +
           word_at(expected, at);
}

void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }

class ExampleDeckTest : public SpineTest, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(ExampleDeckTest, OutputsEqualTheGoldenFiles) {
    const ExampleCase& c = GetParam();
    const fs::path examples = fs::path(SUITE_SOURCE_DIR) / "examples";
    for (const char* input : c.inputs) fs::copy_file(examples / input, input);
    for (const ProgramRun& run : c.runs) {
        const std::string program = (fs::path(SUITE_BINARY_DIR) / run.program).string();
        ASSERT_EQ(sheet::testing::run_spawned(dir_, program, {}, {examples / run.answers, run.screen, {}}), 0)
            << run.program << " < " << run.answers << ":\n"
            << contents(run.screen);
    }
    const fs::path golden = fs::path(SUITE_TEST_DATA) / "engine/runs/golden/examples" / c.name;
    const fs::path kept = fs::path(SUITE_BINARY_DIR) / "golden_actual/examples" / c.name;
    for (const char* output : c.outputs) {
        ASSERT_TRUE(fs::exists(golden / output)) << "missing golden file " << (golden / output);
        const std::string actual = contents(output);
        const std::string expected = contents(golden / output);
        if (actual == expected) continue;
        fs::create_directories(kept);
        fs::copy_file(output, kept / output, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << output << " differs from its golden file: " << first_difference(actual, expected)
                      << "\n  the actual file is kept in " << kept;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleDeckTest, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sheet::engine::testing
