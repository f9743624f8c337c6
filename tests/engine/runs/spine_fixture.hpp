// Running the modelling program in a folder of its own: in-process through run_sheetmodel with
// string streams, or as the real program with its standard input and output on files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sheet::engine::testing {

namespace fs = std::filesystem;

// The outcome of one run: what the screen showed, and the fatal message and status if it ended
// with one (status 0 for a normal end).
struct RunResult {
    std::string screen;
    std::string message;
    int status = 0;
};

class SpineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the engine in-process on the answers; the files land in the test's folder.
    RunResult run_engine(const std::string& answers);
    // Runs the real program (or another program of the suite) with the answers on its standard
    // input, with `environment` (name, value) added to the program's environment.
    RunResult run_program(const std::string& answers, const std::string& program = "sheetmodel",
                          const std::vector<std::pair<std::string, std::string>>& environment = {});

    void put_file(const fs::path& file, const std::string& text) const;
    std::string contents(const fs::path& file) const;

    // Words of the work file: record `record` (4096 bytes each), `count` floats from word `word`.
    std::vector<float> work_words(const fs::path& file, std::int32_t record, std::size_t count,
                                  std::size_t word = 0) const;
    // The first four bytes of a work file.
    std::string status_bytes(const fs::path& file) const;

    fs::path dir_;
    fs::path previous_;
};

// The sample deck and its X answers, read from examples/.
std::string sample_deck();
std::string sample_answers_x();

// A small LOCL deck on a 16 x 32 grid (NXY = 512) and its answers; the tests edit them.
std::string small_deck();
std::string small_answers();

// Replaces the first occurrence of `from` by `to` (the text must hold it).
std::string replaced(std::string text, const std::string& from, const std::string& to);

}  // namespace sheet::engine::testing
