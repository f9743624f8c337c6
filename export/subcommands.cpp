/*
 * Holds the fixed table of sub-commands and lets callers list it or find a row by name. The
 * table's order is the order in which program help lists the sub-commands. Each row pairs texts
 * for the help with the option specs and the run function that the dispatcher uses, so adding a
 * sub-command needs only a row here and its two functions.
 */
#include "export/subcommands.hpp"

#include <algorithm>
#include <array>

namespace sheet::exporter {

namespace {

// Rows are positional: name, usage, summary, description, options, run. Each usage starts with the
// name, because help prefixes only "sheetexport ". The embedded "\n" breaks the description lines
// printed by --help.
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
    Subcommand{"map", "map WORK --field S|Ex|Ey|Hx|Hy|Hz [--part abs|re|im|phase] [--size W,H] -o FILE.png",
               "a colour map of the conductance or of one field component, as PNG",
               "Draws one plane of a work file as a colour map (PNG through gnuplot): the sheet conductance on a\n"
               "logarithmic colour scale, or the modulus, real or imaginary part or phase of a field component (the\n"
               "modulus on a logarithmic scale when it spans more than two decades). North (x) up, east (y) across,\n"
               "in km, cells square; the dipole cells are marked in dipole modes. The gnuplot script FILE.gp and its\n"
               "data FILE.dat are kept beside the picture.",
               map_options(), run_map},
    Subcommand{"rhoa", "rhoa WORK_X WORK_Y [--mode xy|yx|both] [--size W,H] -o FILE.png",
               "apparent-resistivity and phase maps of an X and Y pair, as PNG",
               "Draws the apparent resistivity (ohm m, logarithmic colour scale) and the phase (degrees, as MT\n"
               "software quotes it) of the xy and yx impedances of every cell, side by side, with the conductance\n"
               "contours overlaid. The gnuplot script FILE.gp and its data FILE.dat are kept beside the picture.",
               rhoa_options(), run_rhoa},
    Subcommand{"arrows", "arrows WORK_X WORK_Y [--convention parkinson|wiese] [--every K] [--size W,H] -o FILE.png",
               "real and imaginary induction arrows over the conductance map, as PNG",
               "Draws the real and imaginary induction arrows of an X and Y pair over the conductance map (grey\n"
               "scale), with a reference arrow of length 0.5. Parkinson arrows (the default) point towards\n"
               "conductors, Wiese arrows away from them. The gnuplot script FILE.gp and its data FILE.dat are\n"
               "kept beside the picture.",
               arrows_options(), run_arrows},
    Subcommand{"curves", "curves TABLE.csv [--point NAME ...] [--size W,H] -o FILE.png",
               "sounding curves of a sweep's table (sheetbatch --table), as PNG",
               "Draws the apparent resistivity (log-log) above the phase against period for the response points\n"
               "of a table written by 'sheetbatch --table': xy and yx with distinct markers, one colour per point,\n"
               "all points unless some are named with --point. The gnuplot script FILE.gp and its data FILE.dat\n"
               "are kept beside the picture.",
               curves_options(), run_curves},
};

}  // namespace

// The span refers to a static array, so it stays valid for the whole run of the program.
std::span<const Subcommand> subcommands() { return kSubcommands; }

const Subcommand* find_subcommand(std::string_view name) {
    // The match is exact and case-sensitive; with two rows of one name, the earlier row would be
    // found.
    const auto it =
        std::find_if(kSubcommands.begin(), kSubcommands.end(), [&](const Subcommand& s) { return s.name == name; });
    return it == kSubcommands.end() ? nullptr : &*it;
}

}  // namespace sheet::exporter
