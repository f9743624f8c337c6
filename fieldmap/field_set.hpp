// The quantities the field output program shows: the sheet conductance, the total electric field
// at the sheet, the vertical current density below it and the total magnetic field, each complex
// field as its real and imaginary part; the five scale groups they belong to; and the output
// area of the grid.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/work_reader.hpp"

namespace sheet::fieldmap {

// The scale groups, in the order of the scale options: S, Et, Jz, Ht, Hz.
inline constexpr int kScaleGroups = 5;
using ScaleOptions = std::array<int, kScaleGroups>;

struct ScaleGroup {
    std::string_view name;    // "Et"
    std::string_view suffix;  // "(x,y,z0)": titles are name + suffix
};
inline constexpr std::array<ScaleGroup, kScaleGroups> kGroups{
    {{"S0", "(x,y)"}, {"Et", "(x,y,z0)"}, {"Jz", "(x,y,z0+)"}, {"Ht", "(x,y,z0-)"}, {"Hz", "(x,y,z0)"}}};

// All planes of one run, NX by NY each, A(j, i) at (i - 1) * NY + (j - 1).
struct FieldSet {
    int NX = 0, NY = 0;
    std::vector<float> S;  // sheet conductance S(x,y)
    ComplexPlane Ex, Ey;   // total electric field at the sheet level z0
    ComplexPlane Jz;       // vertical current density just below the sheet (z0+)
    ComplexPlane Hx, Hy;   // total horizontal magnetic field (z0-)
    ComplexPlane Hz;       // total vertical magnetic field
};

// One real array of the set: its name ("Re_Ex"), its scale group and its values.
struct Quantity {
    std::string_view name;
    int group = 0;
    std::span<const float> values;

    // "Re_Ex(x,y,z0)"
    std::string title() const;
};

// The thirteen arrays in their output order: S0, Re_Ex, Im_Ex, Re_Ey, Im_Ey, Re_Jz, Im_Jz,
// Re_Hx, Im_Hx, Re_Hy, Im_Hy, Re_Hz, Im_Hz.
std::vector<Quantity> quantities(const FieldSet& set);

// The output area: columns Imin..Imax (x), rows Jmin..Jmax (y), 1-based.
struct Area {
    int Imin = 1, Imax = 1, Jmin = 1, Jmax = 1;
    int NXA() const { return Imax - Imin + 1; }
    int NYA() const { return Jmax - Jmin + 1; }
};

// Ends the run when the area does not lie in the NX by NY grid or is a single cell.
void check_area(const Area& area, int NX, int NY);

}  // namespace sheet::fieldmap
