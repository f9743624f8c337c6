// The suite's files: model decks, work files and the EDI text of responses.
#include <pybind11/complex.h>
#include <pybind11/stl.h>

#include <sstream>

#include "arrays.hpp"
#include "batch/edi_file.hpp"
#include "bindings.hpp"
#include "common/output_file.hpp"
#include "common/text_input.hpp"
#include "common/work_reader.hpp"
#include "engine/model/deck_model.hpp"

namespace sheet::python {

namespace {

// Strips only spaces, not tabs, at both ends; empty or all-space text gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // The length is last − first + 1: "  ab " has first 2, last 3 and gives "ab".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The model deck's text as the module's model and the deck's dipoles.
py::tuple read_deck_text(const std::string& text, int nx, int ny) {
    std::istringstream in(text);
    TextInput deck(in, "model deck");
    engine::DeckModel d = engine::read_deck_model(deck, nx, ny);
    // The title travels inside the ModelValue; the dipoles keep the core's 1-based cells and
    // e^(−iωt) amplitudes, which their Python properties convert when read.
    return py::make_tuple(ModelValue{std::move(d.model), d.title}, d.electric_dipoles, d.magnetic_dipoles);
}

py::dict header_dict(const WorkHeader& h) {
    py::dict d;
    d["creator"] = trimmed(h.creator_tag);
    d["title"] = trimmed(h.title);
    d["period"] = h.T;
    d["polarization"] = std::string(1, h.polarization);
    d["polarization_angle"] = h.polarization_angle;
    d["nx"] = h.NX;
    d["ny"] = h.NY;
    d["dx"] = h.DX;
    d["dy"] = h.DY;
    d["layers"] = h.NLAYER;
    // Only the first NLAYER thicknesses and NLAYER + 1 conductivities are meaningful: NLAYER = 2
    // gives 2 and 3 values; max(…, 0) keeps a negative count from making a reversed range.
    d["thickness"] = std::vector<float>(h.DZ.begin(), h.DZ.begin() + std::max(h.NLAYER, 0));
    d["conductivity"] = std::vector<float>(h.SIGMA.begin(), h.SIGMA.begin() + std::max(h.NLAYER + 1, 0));
    d["receiver_level"] = h.ZRECV;
    d["source_mode"] = trimmed(h.SYB);
    d["start"] = trimmed(h.SBL);
    d["s_normal"] = h.Snorm;
    d["s0"] = h.S0;
    d["smlt"] = h.SMLT;
    py::list dipoles;
    // Dipole cells shift to 0-based indices for Python.
    for (const DipoleCell& c : dipole_cells(h)) dipoles.append(py::make_tuple(c.i - 1, c.j - 1, c.z));
    d["dipoles"] = dipoles;
    py::list points;
    for (int k = 0; k < h.NPOINT; ++k)
        points.append(py::make_tuple(trimmed(h.point_name[k]), h.point_x[k], h.point_y[k]));
    d["points"] = points;
    return d;
}

py::array_t<std::complex<float>> complex_plane(WorkFileReader& reader, ComplexBlock block) {
    const ComplexPlane p = reader.read(block);
    // The two real planes are joined into complex values, then conjugated to the module's e^(+iωt)
    // and shaped by the header's NX and NY.
    std::vector<std::complex<float>> values(p.re.size());
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = {p.re[k], p.im[k]};
    return conjugate_grid_array(std::move(values), reader.head().NX, reader.head().NY);
}

// The header and every plane of a complete work file.
py::dict read_work(const std::string& path) {
    WorkFileReader reader = WorkFileReader::open(path);
    reader.require_complete();
    const WorkHeader header = reader.header();
    const int NX = header.NX, NY = header.NY;
    py::dict d;
    d["header"] = header_dict(header);
    d["normal_conductance"] = grid_array(reader.read(RealBlock::NormalConductance), NX, NY);
    d["conductance"] = grid_array(reader.read(RealBlock::Conductance), NX, NY);
    // Only files made by QW carry this plane, so other files have no "t_layer" key.
    if (reader.creator() == Creator::QW) d["t_layer"] = grid_array(reader.read(RealBlock::TLayer), NX, NY);
    const std::pair<const char*, ComplexBlock> planes[] = {
        {"hx_normal", ComplexBlock::NormalHx}, {"hy_normal", ComplexBlock::NormalHy},
        {"hz_normal", ComplexBlock::NormalHz}, {"hx", ComplexBlock::TotalHx},
        {"hy", ComplexBlock::TotalHy},         {"hz", ComplexBlock::TotalHz},
        {"source_x", ComplexBlock::SourceX},   {"source_y", ComplexBlock::SourceY},
        {"ex", ComplexBlock::TotalEx},         {"ey", ComplexBlock::TotalEy}};
    // Each of the ten complex planes is read and conjugated on its own into the dict.
    for (const auto& [name, block] : planes) d[name] = complex_plane(reader, block);
    return d;
}

// The EDI texts of responses given in the module's convention (e^(+iωt)), one per station:
// (file stem, text).
std::vector<std::pair<std::string, std::string>> edi_texts(
    const ModelValue& model, const std::vector<double>& periods, const py::array_t<double>& stations,
    const std::vector<std::string>& names, const py::array_t<int>& cells,
    const py::array_t<std::complex<double>, py::array::forcecast>& z,
    const py::array_t<std::complex<double>, py::array::forcecast>& tipper, const py::array_t<bool>& z_singular,
    const py::array_t<bool>& t_singular, double error_floor) {
    const core::Grid& g = model.model.grid;
    const auto at = stations.unchecked<2>();
    const auto cell = cells.unchecked<2>();
    const auto Z = z.unchecked<4>();
    const auto T = tipper.unchecked<3>();
    const auto zs = z_singular.unchecked<2>();
    const auto ts = t_singular.unchecked<2>();
    std::vector<batch::PeriodResult> results;
    for (std::size_t p = 0; p < periods.size(); ++p) {
        batch::PeriodResult r;
        r.period = periods[p];
        r.model = {model.title, g.NX, g.NY, g.DX, g.DY};
        for (py::ssize_t k = 0; k < at.shape(0); ++k) {
            batch::PointTransfer t;
            t.name = names[static_cast<std::size_t>(k)];
            // Python cells start at 0 and the EDI points at 1.
            t.i = cell(k, 0) + 1;
            t.j = cell(k, 1) + 1;
            // Station positions are measured from the grid's centre; adding half the grid's extent
            // measures them from its corner: NX = 100, DX = 50 adds 2500 m.
            t.x = at(k, 0) + 0.5 * g.NX * g.DX;
            t.y = at(k, 1) + 0.5 * g.NY * g.DY;
            const auto q = static_cast<py::ssize_t>(p);
            // a walks the 2×2 tensor row by row (a/2, a%2): 0 xx, 1 xy, 2 yx, 3 yy; the conjugate
            // brings each value back to the engine's e^(−iωt).
            for (int a = 0; a < 4; ++a) t.Z[a] = std::conj(Z(q, k, a / 2, a % 2));
            for (int a = 0; a < 2; ++a) t.T[a] = std::conj(T(q, k, a));
            t.Z_singular = zs(q, k);
            t.T_singular = ts(q, k);
            r.points.push_back(t);
        }
        results.push_back(std::move(r));
    }
    const batch::EdiSettings settings{std::nullopt, error_floor, batch::today()};
    // Stems come from the first period's points; every period lists the same stations in the same
    // order, so index k names one station across all periods.
    const std::vector<std::string> stems = batch::edi_file_stems(results.front().points);
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::size_t k = 0; k < stems.size(); ++k)
        texts.emplace_back(stems[k], batch::edi_text(results, k, stems[k], settings));
    return texts;
}

// Writes every (path, text) together or none (OSError with the reason), never over one of
// `inputs`.
void write_outputs(const std::vector<std::pair<std::string, std::string>>& outputs,
                   const std::vector<std::string>& inputs) {
    // The inputs become paths so that add can refuse an output that would overwrite one of them.
    const std::vector<std::filesystem::path> input_paths(inputs.begin(), inputs.end());
    try {
        OutputSet set;
        for (const auto& [path, text] : outputs) {
            set.add(path, input_paths);
            set.set_contents(path, text);
        }
        // Every file is added and given its text before commit, so a failure in any add or
        // set_contents stops before anything is committed.
        set.commit();
    } catch (const std::runtime_error& e) {
        // The runtime_error becomes a Python OSError with its message; error_already_set makes
        // pybind11 pass on the error already set instead of translating the C++ exception.
        PyErr_SetString(PyExc_OSError, e.what());
        throw py::error_already_set();
    }
}

}  // namespace

void bind_files(py::module_& m) {
    // nx and ny default to 0 and go to the deck reader unchanged.
    m.def("read_deck_text", &read_deck_text, py::arg("text"), py::arg("nx") = 0, py::arg("ny") = 0);
    m.def("read_work", &read_work, py::arg("path"));
    m.def("edi_texts", &edi_texts, py::arg("model"), py::arg("periods"), py::arg("stations"), py::arg("names"),
          py::arg("cells"), py::arg("z"), py::arg("tipper"), py::arg("z_singular"), py::arg("t_singular"),
          py::arg("error_floor"));
    // With no inputs, no path is kept from being overwritten.
    m.def("write_outputs", &write_outputs, py::arg("outputs"), py::arg("inputs") = std::vector<std::string>{});
}

}  // namespace sheet::python
