// Comparison of a program's text with a checked-in golden file, line by line. With the variable
// SUITE_UPDATE_GOLDEN set in the test's environment the golden file is written instead (the new
// file is then checked by hand before it is committed).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace sheet::diagram::testing {

inline std::string golden_path(const std::string& name) {
    return std::string(SUITE_TEST_DATA) + "/diagram/golden/" + name;
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline void expect_golden(const std::string& actual, const std::string& name) {
    const std::string path = golden_path(name);
    if (std::getenv("SUITE_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path;
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto a = split_lines(actual);
    const auto e = split_lines(expected);
    for (std::size_t n = 0; n < std::min(a.size(), e.size()); ++n) {
        ASSERT_EQ(a[n], e[n]) << name << ", line " << n + 1;
    }
    ASSERT_EQ(a.size(), e.size()) << name << ": number of lines";
    EXPECT_EQ(actual, expected) << name << ": line ends";
}

}  // namespace sheet::diagram::testing
