// VTK XML ImageData (.vti) with cell data on the grid, as ParaView and VTK's own readers take it:
// NX by NY cells of DX by DY metres from the origin at the grid's corner, one layer of cells in
// the plane z = 0 of the sheet. Values are written as text, each float as the shortest decimal
// that reads back to the same float.
#pragma once
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace sheet::exporter {

struct VtkGrid {
    int NX = 0;
    int NY = 0;
    double DX = 0.0;  // metres
    double DY = 0.0;
};

// One cell-data array: NX·NY tuples of `components` values in VTK's cell order (x index fastest).
struct VtkArray {
    std::string name;
    int components = 1;
    std::vector<float> values;
    bool flag = false;  // written as UInt8 (0 or 1) instead of Float32
};

// A plane of NX·NY values with the y index fastest (the work file's order) in VTK's cell order.
std::vector<float> vtk_cell_order(std::span<const float> plane, int NX, int NY);

// Writes the file's text; `notes` become an XML comment at its head (units and conventions).
void write_vti(std::ostream& out, const VtkGrid& grid, const std::vector<VtkArray>& arrays,
               const std::vector<std::string>& notes);

}  // namespace sheet::exporter
