/*
 * Helpers for the picture tests. gnuplot_folder asks find_program for gnuplot on the current
 * search path. model_square writes a deck and feeds sheetmodel its answers once per polarization,
 * giving the two work files. SearchPathForPrograms swaps PATH for its lifetime, so it must outlive
 * the program runs it is meant to affect. data_sets splits a picture's data text into sets of
 * numeric rows.
 */
#include "picture_run.hpp"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "export/gnuplot_run.hpp"
#include "export_fixture.hpp"

namespace sheet::exporter::picture_testing {

fs::path gnuplot_folder() {
    const std::optional<fs::path> gnuplot = find_program("gnuplot", environment_search_path());
    // Returns the parent folder, so callers can build the gnuplot path inside it, or an empty path
    // when find_program finds nothing; an empty result means gnuplot is absent.
    return gnuplot ? gnuplot->parent_path() : fs::path();
}

void model_square(const fs::path& folder) {
    std::string deck =
        "Conductive square in a 10 S sheet\n"
        "&GEN_DESCRIPTION ILN=4, JLN=4, DX=5000., DY=5000., NPOINT=0 &END\n"
        "&EMBED_STRUCTURE NLAYER=2, DZ=0., 20000., SIGMA=0., 0.002, 0.05 &END\n"
        "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000. &END\n";
    // Four lines of four 200.0 values, one line per row of the ILN=4 by JLN=4 block that the last
    // namelist describes.
    for (int row = 0; row < 4; ++row) deck += "  200.0  200.0  200.0  200.0\n";
    testing::write_file(folder / "square.dat", deck);
    // The X run passes "0" and the Y run "-1" as the nbstep answer. The lines of the string are
    // sheetmodel's answers on standard input, in the order it asks for them.
    for (const auto& [polarization, nbstep] : {std::pair{"x", "0"}, std::pair{"y", "-1"}}) {
        const std::string name = std::string("square_") + polarization;
        const testing::ProgramRun run =
            testing::run_in(folder, "sheetmodel", {},
                            "16 32\n" + name + "\nsquare.dat\n" + name + "\nsquare\nintllocl\n" + nbstep +
                                "\n1.e-4 40\n100.\n" + polarization + "\n");
        // A zero exit alone is not enough: the work file must also exist. The exception carries
        // sheetmodel's standard output so the failed run can be read.
        if (run.status != 0 || !fs::exists(folder / (name + ".wkf"))) {
            throw std::runtime_error("the modelling run " + name + " failed:\n" + run.out);
        }
    }
}

SearchPathForPrograms::SearchPathForPrograms(const std::string& search_path) {
    // The earlier value is saved only when PATH is set, so the destructor can tell an unset PATH
    // from an empty one.
    if (const char* value = std::getenv("PATH")) earlier_ = value;
    ::setenv("PATH", search_path.c_str(), 1);
}

SearchPathForPrograms::~SearchPathForPrograms() {
    // Restores the saved value, or unsets PATH when none was saved, so a PATH that was absent
    // stays absent.
    if (earlier_) {
        ::setenv("PATH", earlier_->c_str(), 1);
    } else {
        ::unsetenv("PATH");
    }
}

std::vector<DataSet> data_sets(const std::string& text) {
    std::vector<DataSet> sets(1);
    std::istringstream in(text);
    // Counts consecutive empty lines. Two in a row start a new set, but only if the current set
    // already holds rows, so leading or repeated blank pairs make no empty sets. A single blank
    // line is ignored.
    int blank = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            if (++blank == 2 && !sets.back().empty()) sets.emplace_back();
            continue;
        }
        // The counter resets before the comment check, so a comment line between two blank lines
        // breaks the pair.
        blank = 0;
        if (line[0] == '#') continue;
        DataRow row;
        std::istringstream fields(line);
        // strtod reads "NaN" as NaN and gives 0 for a field with no number at all.
        for (std::string field; fields >> field;) row.push_back(std::strtod(field.c_str(), nullptr));
        sets.back().push_back(row);
    }
    // Drops a trailing empty set. Empty text thus gives no sets, and "1 2\n\n\n3 4\n" gives two
    // sets of one row each.
    if (sets.back().empty()) sets.pop_back();
    return sets;
}

}  // namespace sheet::exporter::picture_testing
