// Test support for the pictures: the work files of a conductive square computed by the modelling
// program, the search path of the programs a test starts, and the data sets of a picture's data
// file.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sheet::exporter::picture_testing {

namespace fs = std::filesystem;

// The folder of the gnuplot on this process's PATH, or empty when there is none.
fs::path gnuplot_folder();

// Writes "square.dat" (16 x 32 cells of 5 km; a 4 x 4 cell square of 200 S in a 10 S sheet over
// a two-layer earth) into `folder` and runs the modelling program for polarization X and then Y
// at period 100 s, giving "square_x.wkf" and "square_y.wkf". Throws std::runtime_error when a
// run fails.
void model_square(const fs::path& folder);

// PATH set to `search_path` for the programs started while it lives; the earlier value restored
// at its end.
class SearchPathForPrograms {
public:
    explicit SearchPathForPrograms(const std::string& search_path);
    ~SearchPathForPrograms();
    SearchPathForPrograms(const SearchPathForPrograms&) = delete;
    SearchPathForPrograms& operator=(const SearchPathForPrograms&) = delete;

private:
    std::optional<std::string> earlier_;
};

// The data sets of a gnuplot data file: rows of numbers ("NaN" read as NaN), the sets separated
// by two blank lines, comment lines skipped.
using DataRow = std::vector<double>;
using DataSet = std::vector<DataRow>;
std::vector<DataSet> data_sets(const std::string& text);

}  // namespace sheet::exporter::picture_testing
