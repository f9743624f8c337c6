// A small EDI reader for the tests, written from the exchange standard's layout alone: a file is
// a list of sections, each starting on a line ">KEYWORD options"; a data section announces its
// count with "//N" and holds N numbers on the lines that follow.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sheet::batch::testing {

struct EdiSection {
    std::string keyword;                         // "HEAD", "=DEFINEMEAS", "ZXYR", "TXR.EXP", ...
    std::map<std::string, std::string> options;  // NAME=VALUE on the section line
    std::vector<std::string> lines;              // the lines up to the next section, blank ones left out
    std::optional<std::size_t> count;            // N of "//N"
    std::vector<double> values;                  // the numbers of a data section
};

std::vector<EdiSection> read_edi(const std::string& text);

// The first section with this keyword; fails the test when there is none.
const EdiSection& section(const std::vector<EdiSection>& edi, const std::string& keyword);

// The value of KEY=VALUE in the lines of a section, quotes removed; empty when missing.
std::string entry(const EdiSection& s, const std::string& key);

// A latitude or longitude as the standard allows it: [-]DD:MM:SS.ss or decimal degrees.
double edi_degrees(const std::string& text);

}  // namespace sheet::batch::testing
