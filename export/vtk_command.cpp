// The sub-command `vtk`: the fields of one or two work files, and the MT responses of an X and Y
// pair, as cell data of one VTK ImageData file.
#include <array>
#include <cmath>
#include <optional>

#include "common/output_file.hpp"
#include "export/cell_responses.hpp"
#include "export/grid_fields.hpp"
#include "export/subcommands.hpp"
#include "export/vtk_image.hpp"

namespace sheet::exporter {

namespace fs = std::filesystem;

namespace {

// -o is the only option; the work files are operands.
constexpr std::array kOptions{OptionSpec{"-o", "FILE.vti", "the VTK file to write (required)"}};

using Cf = std::complex<float>;

struct Layout {
    int NX = 0;
    int NY = 0;
};

// A plane in the work file's order (y index fastest) is in VTK's cell order already (east fastest).
VtkArray real_array(const std::string& name, const std::vector<float>& plane) { return {name, 1, plane}; }

// The real and imaginary parts of a complex plane, conjugated to the time factor e^(+iωt), as
// two arrays "<name>_re" and "<name>_im"; a NaN (a singular cell) is written as 0, with the cell
// marked in the flag array of its kind.
void add_complex(std::vector<VtkArray>& arrays, const std::string& name, const std::vector<Cf>& plane) {
    std::vector<float> re(plane.size()), im(plane.size());
    for (std::size_t k = 0; k < plane.size(); ++k) {
        // The real and imaginary parts are cleared independently, so a cell with only one NaN part
        // keeps the other.
        re[k] = std::isnan(plane[k].real()) ? 0.0F : plane[k].real();
        // Negating the imaginary part conjugates the value: (1, 2) from the modelling is written
        // as re 1 and im -2.
        im[k] = std::isnan(plane[k].imag()) ? 0.0F : -plane[k].imag();
    }
    arrays.push_back(real_array(name + "_re", re));
    arrays.push_back(real_array(name + "_im", im));
}

// Takes the plane by value so that NaNs are cleared in a copy, leaving the caller's responses
// untouched.
void add_real(std::vector<VtkArray>& arrays, const std::string& name, std::vector<float> plane) {
    for (float& v : plane) v = std::isnan(v) ? 0.0F : v;
    arrays.push_back(real_array(name, plane));
}

// Vectors of the grid (x north, y east, z down) turned into VTK's (east, north, up).
void add_arrows(std::vector<VtkArray>& arrays, const std::string& name, const std::vector<std::array<float, 3>>& arrows,
                Layout g) {
    // The output holds three floats per input vector, so `arrows` is expected to have one entry
    // per cell.
    VtkArray a{name, 3, std::vector<float>(arrows.size() * 3)};
    for (int i = 1; i <= g.NX; ++i) {
        for (int j = 1; j <= g.NY; ++j) {
            // The same index picks the input vector and its output slot, so each vector stays with
            // its cell while its components are reordered.
            const std::size_t cell = vtk_cell(i, j, g.NY);
            const std::array<float, 3> v = vtk_vector(arrows[cell]);
            for (std::size_t c = 0; c < 3; ++c) a.values[3 * cell + c] = std::isnan(v[c]) ? 0.0F : v[c];
        }
    }
    arrays.push_back(std::move(a));
}

void add_flag(std::vector<VtkArray>& arrays, const std::string& name, const std::vector<std::uint8_t>& flags) {
    // Flags become floats 0 or 1 so that they fit the same array type as the fields.
    arrays.push_back({name, 1, std::vector<float>(flags.begin(), flags.end()), true});
}

void add_fields(std::vector<VtkArray>& arrays, const GridFields& f) {
    const std::string p(1, f.polarization);
    // S is written as read, without the NaN clearing of the other arrays; each name ends with the
    // file's polarization letter.
    arrays.push_back(real_array("S_" + p, f.S));
    add_complex(arrays, "Ex_" + p, f.Ex);
    add_complex(arrays, "Ey_" + p, f.Ey);
    add_complex(arrays, "Hx_" + p, f.Hx);
    add_complex(arrays, "Hy_" + p, f.Hy);
    add_complex(arrays, "Hz_" + p, f.Hz);
}

void add_responses(std::vector<VtkArray>& arrays, const CellResponses& r) {
    const Layout g{r.NX, r.NY};
    add_complex(arrays, "Zxx", r.Zxx);
    add_complex(arrays, "Zxy", r.Zxy);
    add_complex(arrays, "Zyx", r.Zyx);
    add_complex(arrays, "Zyy", r.Zyy);
    add_real(arrays, "rhoa_xy", r.rho_xy);
    add_real(arrays, "phase_xy", r.phase_xy);
    add_real(arrays, "rhoa_yx", r.rho_yx);
    add_real(arrays, "phase_yx", r.phase_yx);
    add_complex(arrays, "Tzx", r.Tzx);
    add_complex(arrays, "Tzy", r.Tzy);
    add_arrows(arrays, "arrow_real", r.real_arrow, g);
    add_arrows(arrays, "arrow_imag", r.imaginary_arrow, g);
    add_flag(arrays, "Z_singular", r.Z_singular);
    add_flag(arrays, "T_singular", r.T_singular);
}

std::vector<std::string> notes_of(const GridFields& f, bool pair) {
    std::vector<std::string> notes{
        "Written by sheetexport (thin-sheet suite). Model: " + f.title,
        "Period " + std::to_string(f.T) +
            " s. Frame: VTK x east, VTK y north, VTK z up, in metres from the grid's centre; the sheet at z = 0. "
            "VTK x runs along the model's grid y (index j), VTK y along the model's grid x (index i).",
        "Time factor exp(+i omega t) (the MT convention): every complex value is the conjugate of the modelling "
        "value computed with exp(-i omega t).",
        "Units: S in siemens, E in V/m, H in A/m as stored (just above the sheet). The field arrays keep the "
        "model's component names: Ex and Hx are the north components, Ey and Hy the east components, Hz the "
        "downward component.",
        "Arrays <name>_<P>: the fields of the work file of polarization P."};
    // The three notes on Z, arrows and singular cells are added only when a pair was combined into
    // responses.
    if (pair) {
        notes.push_back(
            "Z in ohm with E = Z H in the model's components (x north, y east); Hz = Tzx Hx + Tzy Hy; rhoa in "
            "ohm m; phase_xy = atan2(Zxy_im, Zxy_re) in degrees (+45 xy, -135 yx over a uniform half-space).");
        notes.push_back(
            "arrow_real, arrow_imag: induction arrows in the Parkinson convention (pointing towards conductors) "
            "as VTK vectors (east, north, up): arrow_real = (-Tzy_re, -Tzx_re, 0) and arrow_imag = "
            "(-Tzy_im, -Tzx_im, 0), with Tzx and Tzy as written in this file.");
        notes.push_back(
            "Z_singular, T_singular = 1: the magnetic fields of the two polarizations are parallel "
            "there; the cell's values of that kind are written as 0.");
    }
    return notes;
}

// The checks of the command line that need no file.
struct VtkRequest {
    std::vector<fs::path> inputs;
    fs::path output;
};

VtkRequest request_of(const CommandLine& line) {
    if (line.operands.empty()) throw UsageError("missing work file");
    // One or two work files are accepted; three or more is a usage error.
    if (line.operands.size() > 2)
        throw UsageError("at most two work files, given " + std::to_string(line.operands.size()));
    const std::optional<std::string> output = line.value("-o");
    if (!output || output->empty()) throw UsageError("missing output file (-o FILE.vti)");
    VtkRequest r{{line.operands.begin(), line.operands.end()}, *output};
    const fs::path input = input_named_as_output(r.output, r.inputs);
    // Writing over an input is refused as an ExportError, so the status is 1 rather than 2.
    if (!input.empty()) throw ExportError(r.output.string() + ": is the input " + input.string() + "; refused");
    return r;
}

}  // namespace

std::span<const OptionSpec> vtk_options() { return kOptions; }

void run_vtk(const CommandLine& line, std::ostream& out) {
    const VtkRequest request = request_of(line);
    std::vector<GridFields> fields;
    // All inputs are read before anything is written, so an unreadable second file leaves no
    // output.
    for (const fs::path& input : request.inputs) fields.push_back(read_grid_fields(input));
    std::optional<CellResponses> responses;
    if (fields.size() == 2) {
        try {
            // Pairing errors are reported with both input names, so the user sees which pair
            // failed.
            responses = cell_responses(polarization_pair(fields[0], fields[1]));
        } catch (const ExportError& error) {
            throw ExportError(request.inputs[0].string() + ", " + request.inputs[1].string() + ": " + error.what());
        }
    }
    std::vector<VtkArray> arrays;
    for (const GridFields& f : fields) add_fields(arrays, f);
    if (responses) add_responses(arrays, *responses);

    // The grid size, spacing and notes come from the first file; request_of guarantees there is
    // one.
    const GridFields& grid = fields.front();
    try {
        OutputFile file(request.output);
        write_vti(file.stream(), {grid.NX, grid.NY, grid.DX, grid.DY}, arrays, notes_of(grid, responses.has_value()));
        // The file is committed only after write_vti returns; an exception skips the commit.
        file.commit();
    } catch (const std::runtime_error& error) {
        throw ExportError(error.what());
    }
    // One file gives 11 arrays; a pair gives 22 field arrays plus 20 response arrays, 42 in all.
    out << "sheetexport vtk: wrote " << request.output.string() << " (" << arrays.size() << " arrays on " << grid.NX
        << " x " << grid.NY << " cells)\n";
}

}  // namespace sheet::exporter
