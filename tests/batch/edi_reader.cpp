/*
 * Parses EDI text line by line. A line beginning with '>' opens a section that section_of splits
 * into its keyword, NAME=VALUE options and "//N" count. Other non-blank lines are attached to the
 * latest section, and when that section has a count, the numbers on them are collected too.
 * section, entry and edi_degrees look up a section, a KEY=VALUE line and a latitude or longitude
 * in the parsed list.
 */
#include "edi_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace sheet::batch::testing {

namespace {

// Only one pair of quotes that surrounds the whole value is removed; a lone '"' is kept.
std::string unquoted(std::string v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

// The '>' is dropped and the first word becomes the keyword. For example, ">ZXYR ROT=ZROT //3"
// gives keyword ZXYR, option ROT=ZROT and count 3. Words that are neither "//..." nor NAME=VALUE
// are ignored.
EdiSection section_of(const std::string& line) {
    EdiSection s;
    std::istringstream words(line.substr(1));
    std::string word;
    words >> s.keyword;
    while (words >> word) {
        if (word.starts_with("//")) {
            // For a bare "//", count is set to 0 so the optional holds a value, and the next word
            // is then read into it as N.
            s.count = word.size() > 2 ? std::stoul(word.substr(2)) : 0;
            if (word.size() == 2) words >> *s.count;
        } else if (const std::size_t eq = word.find('='); eq != std::string::npos) {
            s.options[word.substr(0, eq)] = word.substr(eq + 1);
        }
    }
    return s;
}

}  // namespace

// Lines before the first section and lines of only blanks are dropped. On each line, numbers are
// read until the first word that is not a number.
std::vector<EdiSection> read_edi(const std::string& text) {
    std::vector<EdiSection> edi;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(">")) {
            edi.push_back(section_of(line));
        } else if (!edi.empty() && line.find_first_not_of(' ') != std::string::npos) {
            edi.back().lines.push_back(line);
            if (edi.back().count) {
                std::istringstream numbers(line);
                double v = 0.0;
                while (numbers >> v) edi.back().values.push_back(v);
            }
        }
    }
    return edi;
}

// A missing section records a non-fatal failure and returns a static empty section, so the caller
// goes on instead of crashing on a dangling reference.
const EdiSection& section(const std::vector<EdiSection>& edi, const std::string& keyword) {
    for (const EdiSection& s : edi) {
        if (s.keyword == keyword) return s;
    }
    ADD_FAILURE() << "no section >" << keyword;
    static const EdiSection none;
    return none;
}

// The first line whose text starts with "KEY=" after its leading blanks matches. Because of the
// '=', NFREQ does not match NFREQX. For example, `  DATAID="Near_block"` gives Near_block.
std::string entry(const EdiSection& s, const std::string& key) {
    for (const std::string& line : s.lines) {
        const std::size_t start = line.find_first_not_of(' ');
        if (line.compare(start, key.size() + 1, key + "=") == 0) return unquoted(line.substr(start + key.size() + 1));
    }
    return {};
}

// A leading sign applies to the whole value, and each ':' part is worth a sixtieth of the one
// before. For example, "-12:30:00" gives -(12 + 30/60 + 0/3600) = -12.5, and "45.25" has one part,
// so it stays 45.25.
double edi_degrees(const std::string& text) {
    const bool negative = text.starts_with("-");
    std::string rest = negative || text.starts_with("+") ? text.substr(1) : text;
    double value = 0.0, scale = 1.0;
    std::istringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, ':')) {
        value += std::stod(part) * scale;
        scale /= 60.0;
    }
    return negative ? -value : value;
}

}  // namespace sheet::batch::testing
