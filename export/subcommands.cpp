#include "export/subcommands.hpp"

#include <algorithm>
#include <array>

namespace sheet::exporter {

namespace {

const std::array kSubcommands{
    Subcommand{"vtk", "vtk WORK [WORK_Y] -o FILE.vti",
               "cell data of one work file, or of an X and Y pair with the MT responses, for ParaView",
               "Writes a VTK XML ImageData file (.vti) with cell data on the grid: origin at the grid's corner,\n"
               "spacing DX and DY in metres, the sheet at z = 0, x north, y east. From each work file the sheet\n"
               "conductance S and the real and imaginary parts of Ex, Ey, Hx, Hy, Hz, named with the polarization;\n"
               "from a pair of X and Y work files of one model and period also the impedances Zxx ... Zyy, the\n"
               "apparent resistivities and phases of xy and yx, the tipper Tzx, Tzy and the real and imaginary\n"
               "induction arrows (Parkinson convention) as 3-vectors. The file itself states the units and the\n"
               "time convention.",
               vtk_options(), run_vtk},
};

}  // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

const Subcommand* find_subcommand(std::string_view name)
{
    const auto it = std::find_if(kSubcommands.begin(), kSubcommands.end(),
                                 [&](const Subcommand& s) { return s.name == name; });
    return it == kSubcommands.end() ? nullptr : &*it;
}

}  // namespace sheet::exporter
