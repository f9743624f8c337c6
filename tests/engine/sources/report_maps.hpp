// The heads of the character maps in a report, for the tests of the test mode.
#pragma once
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sheet::engine::testing {

// Every map head of a report in order: its label without the blanks around it, and its scale.
inline std::vector<std::pair<std::string, float>> map_heads(const std::string& report) {
    std::vector<std::pair<std::string, float>> heads;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("     Scale=");
        if (at == std::string::npos) continue;
        const std::string label = line.substr(1, 20);
        const auto first = label.find_first_not_of(' '), last = label.find_last_not_of(' ');
        heads.emplace_back(label.substr(first, last + 1 - first), std::stof(line.substr(at + 11)));
    }
    return heads;
}

}  // namespace sheet::engine::testing
