// Test support for the pictures: runs of the program sheetexport with a chosen search path, and
// the work files of a conductive square computed by the modelling program itself.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sheet::exporter::picture_testing {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status; -1 when the program did not end normally
    std::string out;
    std::string err;
};

// Runs `program` (a path) with `args` in `folder`, its PATH set to `search_path`.
Outcome run_in(const fs::path& folder, const fs::path& program, const std::vector<std::string>& args, const std::string& search_path);

// Runs the built sheetexport in `folder` with the test's own PATH.
Outcome sheetexport(const fs::path& folder, const std::vector<std::string>& args);

// The folder of the gnuplot on this process's PATH, or empty when there is none.
fs::path gnuplot_folder();

// Writes "square.dat" (16 x 32 cells of 5 km; a 4 x 4 cell square of 200 S in a 10 S sheet over
// a two-layer earth) into `folder` and runs the modelling program for polarization X and then Y
// at period 100 s, giving "square_x.wkf" and "square_y.wkf". Throws std::runtime_error when a
// run fails.
void model_square(const fs::path& folder);

std::string read_text(const fs::path& file);
void write_text(const fs::path& file, const std::string& text);

}  // namespace sheet::exporter::picture_testing
