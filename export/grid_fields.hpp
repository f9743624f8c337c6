// The fields of one work file on the whole grid, as the exports use them, and their reading.
#pragma once
#include <complex>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace sheet::exporter {

// An error of an export: its one-line message names the file or the value at fault.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const std::string& message) : std::runtime_error(message) {}
};

// One polarization on the NX by NY grid. Every plane holds NX·NY values with the y index
// fastest, as the work file does: cell (i, j), 1-based, is element (i − 1)·NY + (j − 1).
struct GridFields {
    std::string title;        // trailing blanks removed
    char polarization = ' ';  // 'X', 'Y', or the letter of another source
    float T = 0.0F;           // period in seconds
    int NX = 0;
    int NY = 0;
    float DX = 0.0F;  // metres
    float DY = 0.0F;
    std::vector<float> S;                         // sheet conductance S(x,y), siemens
    std::vector<std::complex<float>> Ex, Ey;      // total electric field at the sheet, V/m
    std::vector<std::complex<float>> Hx, Hy, Hz;  // total magnetic field as stored, A/m

    std::size_t cells() const { return static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY); }
    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(NY) + static_cast<std::size_t>(j - 1);
    }
};

// Reads a complete work file (status "   3") through the suite's one work-file reader. Throws
// ExportError with the reader's one-line message, naming the file, when it cannot be opened, is
// not complete, ends early, or holds a damaged header or a value that is not finite.
GridFields read_grid_fields(const std::filesystem::path& file);

// The X and Y polarizations of one model and period, in either order of the arguments. Throws
// ExportError when the grids or the periods differ, or when the two are not X and Y.
struct FieldPair {
    const GridFields& x;
    const GridFields& y;
};
FieldPair polarization_pair(const GridFields& a, const GridFields& b);

}  // namespace sheet::exporter
