// Test support for sheetexport: runs of the programs in a folder, the sample work files of the
// diagram tests, and a small VTK ImageData reader written from the file format alone.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sheet::exporter::testing {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;  // exit status; -1 when the program did not end normally
    std::string out;
    std::string err;
};

// Runs the suite's program `program` (a file of the build folder) in `folder` with `args`, and
// `input` as its standard input.
ProgramRun run_in(const fs::path& folder, const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = {});

std::string read_file(const fs::path& file);
void write_file(const fs::path& file, const std::string& text);

// One cell-data array of a .vti file.
struct VtiArray {
    std::string type;
    int components = 1;
    std::vector<double> values;
};

struct VtiFile {
    std::string whole_extent;
    std::string origin;
    std::string spacing;
    std::string comment;  // the text of the XML comments
    std::map<std::string, VtiArray> arrays;
};

// Reads a VTK XML ImageData file with ASCII cell data; a malformed file fails the test.
VtiFile read_vti(const std::string& text);

}  // namespace sheet::exporter::testing
