// Test support: each test runs in a fresh temporary folder of its own (the working directory),
// and the field output program runs either in-process or as the built program.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sheet::testing {

struct RunResult {
    int status = 0;      // exit status
    std::string screen;  // everything written to the screen
};

class FieldmapTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // run_fieldmap with the answers as keyboard, through the program's edge.
    static RunResult run_in_process(const std::string& answers);
    // The fieldmap program of the build, in the test's folder, answers on its standard input.
    static RunResult run_program(const std::string& answers);

    static std::string contents(const std::filesystem::path& file);
    static void put_file(const std::filesystem::path& file, const std::string& text);

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// Splits a text into lines (without line ends); a last line without its end counts too.
std::vector<std::string> split_lines(const std::string& text);

// Compares a text with a checked-in golden file under tests/fieldmap/golden line by line, naming
// the first differing lines. With FIELDMAP_UPDATE_GOLDEN=1 in the environment the golden file is
// written instead.
void expect_matches_golden(const std::string& text, const std::string& golden_name);

}  // namespace sheet::testing
