// VTK XML ImageData (.vti) with cell data on the grid, as ParaView and VTK's own readers take it,
// in the frame geoscience VTK users expect: VTK x east (the grid's y), VTK y north (the grid's x),
// VTK z up, the origin at the grid's centre; one layer of cells in the plane z = 0 of the sheet.
// The image has NY cells of DY metres along VTK x and NX cells of DX metres along VTK y. Values
// are written as text, each float as the shortest decimal that reads back to the same float.
#pragma once
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace sheet::exporter {

struct VtkGrid {
    int NX = 0;
    int NY = 0;
    double DX = 0.0;  // metres
    double DY = 0.0;
};

// One cell-data array: NX·NY tuples of `components` values in VTK's cell order (VTK x, east,
// fastest); vectors in VTK's (east, north, up) components.
struct VtkArray {
    std::string name;
    int components = 1;
    std::vector<float> values;
    bool flag = false;  // written as UInt8 (0 or 1) instead of Float32
};

// The index in VTK's cell order of grid cell (i, j), both from 1: the grid's y index, east, is
// VTK's fastest, so this is the work file's order of a plane.
std::size_t vtk_cell(int i, int j, int NY);

// A vector (x north, y east, z down) of the grid in VTK's (east, north, up).
std::array<float, 3> vtk_vector(const std::array<float, 3>& grid_vector);

// Writes the file's text; `notes` become an XML comment at its head (units and conventions).
void write_vti(std::ostream& out, const VtkGrid& grid, const std::vector<VtkArray>& arrays,
               const std::vector<std::string>& notes);

}  // namespace sheet::exporter
