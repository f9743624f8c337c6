/*
 * Writes a VTK XML ImageData file as ASCII text. write_vti emits the XML head, then the notes as
 * one XML comment, then the extent, origin and spacing, then every array through write_array
 * inside one CellData block. The extent and spacing put NY cells of DY along VTK x and NX cells of
 * DX along VTK y. The origin sits half the image's size before zero on both axes, so the image is
 * centred. Callers use vtk_cell and vtk_vector to fill VtkArray values in that same frame.
 */
#include "export/vtk_image.hpp"

#include <charconv>

namespace sheet::exporter {

namespace {

constexpr int kValuesPerLine = 8;

std::string text_of(double v) {
    char buffer[32];
    // With no format or precision given, to_chars writes the shortest text that reads back to v,
    // and the returned ptr marks where that text ends.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

void write_array(std::ostream& out, const VtkArray& a) {
    out << "        <DataArray type=\"" << (a.flag ? "UInt8" : "Float32") << "\" Name=\"" << a.name
        << "\" NumberOfComponents=\"" << a.components << "\" format=\"ascii\">\n";
    std::string text;
    text.reserve(a.values.size() * 14);
    char number[32];
    for (std::size_t k = 0; k < a.values.size(); ++k) {
        // Each line opens with ten spaces of indent, and values on a line are split by one space.
        text += k % kValuesPerLine == 0 ? "          " : " ";
        if (a.flag) {
            // Any non-zero float counts as 1 in a flag array, so 0.5F is written as 1.
            text += a.values[k] != 0.0F ? '1' : '0';
        } else {
            text.append(number, std::to_chars(number, number + sizeof number, a.values[k]).ptr);
        }
        // A newline follows every eighth value and the last value, so 10 values give a line of 8
        // and a line of 2, and an empty array writes no value lines.
        if (k % kValuesPerLine == kValuesPerLine - 1 || k + 1 == a.values.size()) text += '\n';
    }
    out << text << "        </DataArray>\n";
}

// Dashes doubled in an XML comment would end it early.
std::string comment_safe(std::string text) {
    // Blanking the second dash of each pair turns "---" into "- -". The next search starts at the
    // blanked pair, which can no longer match, so the loop ends.
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) text[at + 1] = ' ';
    return text;
}

}  // namespace

std::size_t vtk_cell(int i, int j, int NY) {
    // For example, i = 2, j = 3 and NY = 4 give 1 * 4 + 2 = 6. The casts come before the multiply,
    // so large grids do not overflow int.
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(NY) + static_cast<std::size_t>(j - 1);
}

// Swaps the first two components and negates the third: (north, east, down) becomes (east, north,
// up).
std::array<float, 3> vtk_vector(const std::array<float, 3>& v) { return {v[1], v[0], -v[2]}; }

void write_vti(std::ostream& out, const VtkGrid& grid, const std::vector<VtkArray>& arrays,
               const std::vector<std::string>& notes) {
    // The extent counts points, not cells: 0..NY by 0..NX is NY by NX cells, and 0 0 makes a
    // single layer in z.
    const std::string extent = "0 " + std::to_string(grid.NY) + " 0 " + std::to_string(grid.NX) + " 0 0";
    // For example, NY = 4 and DY = 100 give an x origin of -200, so the cells span -200..200.
    const std::string origin = text_of(-0.5 * grid.NY * grid.DY) + " " + text_of(-0.5 * grid.NX * grid.DX) + " 0";
    out << "<?xml version=\"1.0\"?>\n"
        << "<VTKFile type=\"ImageData\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n";
    out << "  <!--\n";
    for (const std::string& note : notes) out << "    " << comment_safe(note) << '\n';
    out << "  -->\n";
    out << "  <ImageData WholeExtent=\"" << extent << "\" Origin=\"" << origin << "\" Spacing=\"" << text_of(grid.DY)
        << ' ' << text_of(grid.DX) << " 1\">\n"
        << "    <Piece Extent=\"" << extent << "\">\n"
        << "      <CellData" << (arrays.empty() ? "" : " Scalars=\"" + arrays.front().name + "\"") << ">\n";
    for (const VtkArray& a : arrays) write_array(out, a);
    out << "      </CellData>\n"
        << "    </Piece>\n"
        << "  </ImageData>\n"
        << "</VTKFile>\n";
}

}  // namespace sheet::exporter
