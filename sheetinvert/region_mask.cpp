/*
 * Reads a region mask of '0' and '1' characters into a flat vector of NX·NY flags. Each non-blank
 * row is one grid line i, appended in order so that y varies fastest. A file whose shape does not
 * fit the grid fails with a runtime_error that carries the source and the file line number.
 */
#include "sheetinvert/region_mask.hpp"

#include <fstream>
#include <stdexcept>

namespace sheet::inversion {

std::vector<bool> read_region_mask(std::istream& in, const std::string& source, int NX, int NY) {
    std::vector<bool> mask;
    std::string line;
    int number = 0, rows = 0;
    const auto fail = [&](const std::string& reason) {
        throw std::runtime_error(source + ":" + std::to_string(number) + ": " + reason);
    };
    // number counts every line, comments included, so messages point at real file lines. Lines
    // that are blank or hold only whitespace are skipped and do not count as rows. Too many rows
    // fail as soon as the count passes NX, and too few fail at the end.
    while (std::getline(in, line)) {
        ++number;
        if (line.starts_with('#')) continue;
        std::vector<bool> row;
        for (const char c : line) {
            if (c == ' ' || c == '\t' || c == '\r') continue;
            if (c != '0' && c != '1') fail(std::string("a cell is '0' or '1', not '") + c + "'");
            row.push_back(c == '1');
        }
        if (row.empty()) continue;
        if (++rows > NX) fail("more than NX = " + std::to_string(NX) + " rows");
        if (row.size() != static_cast<std::size_t>(NY))
            fail("a row holds NY = " + std::to_string(NY) + " cells, not " + std::to_string(row.size()));
        mask.insert(mask.end(), row.begin(), row.end());
    }
    if (rows != NX) fail(std::to_string(rows) + " rows for NX = " + std::to_string(NX));
    return mask;
}

std::vector<bool> read_region_mask_file(const std::filesystem::path& file, int NX, int NY) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
    return read_region_mask(in, file.string(), NX, NY);
}

}  // namespace sheet::inversion
