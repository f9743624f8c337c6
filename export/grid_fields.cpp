/*
 * Reads a work file into GridFields and pairs two of them. read_grid_fields leaves every check of
 * the file to the work reader, copies the header and the conductance, and joins each field's
 * separate real and imaginary arrays into complex values. Reader failures are rethrown as
 * ExportError. polarization_pair then compares the two headers and orders them X first.
 */
#include "export/grid_fields.hpp"

#include <cctype>

#include "common/work_reader.hpp"

namespace sheet::exporter {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string text) {
    // Only spaces are removed. A title of only blanks becomes "", since npos + 1 wraps to 0.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::complex<float>> complex_of(const ComplexPlane& plane) {
    // The length is taken from the real parts; the imaginary parts are read at the same indices.
    std::vector<std::complex<float>> values(plane.re.size());
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = {plane.re[k], plane.im[k]};
    return values;
}

}  // namespace

GridFields read_grid_fields(const fs::path& file) {
    try {
        WorkFileReader reader = WorkFileReader::open(file);
        WorkResults work = read_work_results(reader);
        const WorkHeader& h = work.header;
        GridFields g;
        g.title = trimmed(h.title);
        // Upper-cased, so a lower-case 'x' or 'y' in the header still pairs.
        g.polarization = static_cast<char>(std::toupper(static_cast<unsigned char>(h.polarization)));
        g.T = h.T;
        g.NX = h.NX;
        g.NY = h.NY;
        g.DX = h.DX;
        g.DY = h.DY;
        // Moved, since `work` is discarded after this.
        g.S = std::move(work.S);
        g.Ex = complex_of(work.Ex);
        g.Ey = complex_of(work.Ey);
        g.Hx = complex_of(work.Hx);
        g.Hy = complex_of(work.Hy);
        g.Hz = complex_of(work.Hz);
        return g;
    } catch (const WorkFileError& failure) {
        throw ExportError(failure.what());
    }
}

FieldPair polarization_pair(const GridFields& a, const GridFields& b) {
    // Exact float comparison: the two files must hold bit-equal spacings and periods.
    if (a.NX != b.NX || a.NY != b.NY || a.DX != b.DX || a.DY != b.DY) {
        throw ExportError("the two work files have different grids");
    }
    if (a.T != b.T) throw ExportError("the two work files have different periods");
    // The pair refers to a and b, so it must not outlive them.
    if (a.polarization == 'X' && b.polarization == 'Y') return {a, b};
    if (a.polarization == 'Y' && b.polarization == 'X') return {b, a};
    // Names both letters, for example "X and X", when the same polarization is given twice.
    throw ExportError(std::string("the two work files are polarizations ") + a.polarization + " and " + b.polarization +
                      ", not X and Y");
}

}  // namespace sheet::exporter
