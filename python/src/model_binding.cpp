// The model classes of the module: LayeredEarth, Model and the sources.
#include <pybind11/complex.h>
#include <pybind11/stl.h>

#include <cmath>
#include <sstream>

#include "arrays.hpp"
#include "bindings.hpp"
#include "docs.hpp"
#include "engine/core/error.hpp"
#include "engine/model/deck_model.hpp"

namespace sheet::python {

namespace {


// The earth is built first so check_layered_earth can see it; gap is checked here because NaN and
// negative gaps must be refused before the other checks.
core::LayeredEarth make_earth(std::vector<double> thickness, std::vector<double> conductivity, double gap) {
    core::LayeredEarth earth{gap, std::move(thickness), std::move(conductivity)};
    if (!std::isfinite(gap) || gap < 0.0) throw py::value_error("gap must be a finite length of at least 0 m");
    core::check_layered_earth(earth);
    return earth;
}

// The normal conductance Sn of every cell above 0 and finite, as a sheet's must be.
void check_normal_conductance_plane(const std::vector<float>& Sn) {
    // !(s > 0) also catches NaN, and isfinite catches infinity, so every cell must be a finite
    // positive conductance.
    for (float s : Sn)
        if (!(s > 0.0f) || !std::isfinite(s))
            throw py::value_error("normal_conductance must be finite and above 0 S in every cell");
}

ModelValue make_model(const py::array_t<double, py::array::forcecast>& conductance, float dx, float dy,
                      const core::LayeredEarth& earth, float s_normal, const py::object& normal_conductance,
                      float receiver_level, std::string title) {
    // The dimension is checked before the shape is read for NX and NY; grid_values then checks the
    // shape against them again.
    if (conductance.ndim() != 2) throw py::value_error("conductance must be a 2-D array of shape (nx, ny)");
    ModelValue v;
    v.title = std::move(title);
    core::Model& m = v.model;
    // The grid's size comes from the array's shape; the cell sizes come from the arguments.
    m.grid = {static_cast<int>(conductance.shape(0)), static_cast<int>(conductance.shape(1)), dx, dy};
    // The size is checked before any plane of NX·NY values is allocated.
    core::check_grid_size(m.grid.NX, m.grid.NY);
    m.S = grid_values(conductance, m.grid.NX, m.grid.NY, "conductance");
    m.Snorm = s_normal;
    if (normal_conductance.is_none()) {
        // Without a plane, every cell gets s_normal, which check_normal_conductance_plane does not
        // see.
        m.Sn.assign(m.grid.cells(), s_normal);
    } else {
        m.Sn = grid_values(normal_conductance.cast<py::array_t<double, py::array::forcecast>>(), m.grid.NX,
                           m.grid.NY, "normal_conductance");
        check_normal_conductance_plane(m.Sn);
    }
    m.earth = earth;
    m.receiver_level = receiver_level;
    // The model and receiver level are checked only after every field is set, so the check sees
    // the whole model.
    core::check_model(m);
    core::check_receiver_level(receiver_level);
    return v;
}

// Cell centres in metres from the grid's centre along one axis of n cells of size d.
py::array_t<double> centres(int n, float d) {
    py::array_t<double> c(n);
    auto out = c.mutable_unchecked<1>();
    // Offsets by half the axis so centres are symmetric about the grid's centre: n = 4, d = 10
    // gives −15, −5, 5, 15.
    for (int k = 0; k < n; ++k) out(k) = (k + 0.5 - 0.5 * n) * static_cast<double>(d);
    return c;
}

core::ElectricDipole electric_dipole(std::pair<int, int> cell, std::complex<float> px, std::complex<float> py) {
    // Cells go to the core's 1-based indices, and the moments are conjugated into the engine's
    // e^(−iωt).
    return {cell.first + 1, cell.second + 1, std::conj(px), std::conj(py)};
}

core::MagneticDipole magnetic_dipole(std::pair<int, int> cell, float z, std::complex<float> mx,
                                     std::complex<float> my, std::complex<float> mz) {
    // z is passed through unchanged; only the cell and the complex moment are converted.
    return {cell.first + 1, cell.second + 1, z, std::conj(mx), std::conj(my), std::conj(mz)};
}

// A string picks a polarization by name; anything else is cast to a number of degrees, and a value
// that cannot be cast fails in that cast.
core::PlaneWave plane_wave(const py::object& polarization) {
    if (py::isinstance<py::str>(polarization)) {
        const std::string p = polarization.cast<std::string>();
        // 'x' is 0° (electric field north) and 'y' is 90° (east); any other string is refused.
        if (p == "x" || p == "X") return {0.0f};
        if (p == "y" || p == "Y") return {90.0f};
        throw py::value_error("polarization must be 'x', 'y' or an angle in degrees, not '" + p + "'");
    }
    const double angle = polarization.cast<double>();
    // NaN and infinite angles are refused; the angle is then narrowed to float.
    if (!std::isfinite(angle)) throw py::value_error("the polarization angle must be a finite number of degrees");
    return {static_cast<float>(angle)};
}

// A read-only property that shows a grid array of the model without copying it.
auto grid_property(std::vector<float> core::Model::*member) {
    return [member](py::object self) {
        const core::Model& m = self.cast<const ModelValue&>().model;
        // self is the view's owner, so the ModelValue outlives the array that shows its values,
        // and the view is marked read-only.
        return grid_view(m.*member, m.grid.NX, m.grid.NY, self);
    };
}

// Shows only the grid's sizes, Snorm and the layer count, not the arrays.
std::string repr(const ModelValue& v) {
    const core::Model& m = v.model;
    std::ostringstream out;
    out << "Model(nx=" << m.grid.NX << ", ny=" << m.grid.NY << ", dx=" << m.grid.DX << ", dy=" << m.grid.DY
        << ", s_normal=" << m.Snorm << ", layers=" << m.earth.NLAYER() << ")";
    return out.str();
}

}  // namespace

void bind_model(py::module_& m) {
    // Each docstring is built with described, which appends the shared units and time convention;
    // c_str() is passed while the temporary string still lives.
    py::class_<core::LayeredEarth>(m, "LayeredEarth",
                                   doc::described("The layered earth under the sheet.\n\n"
                                           "LayeredEarth(thickness, conductivity, gap=0.0)\n\n"
                                           "gap: an insulating layer right below the sheet, m (0: the sheet lies on "
                                           "the earth).\n"
                                           "thickness: the conducting layers from the top, m, each above 0.\n"
                                           "conductivity: one value per conducting layer and one more for the "
                                           "half-space below them, S/m, each in 1e-8 .. 1e8. A uniform half-space "
                                           "of 0.01 S/m is LayeredEarth(thickness=[], conductivity=[0.01]).")
                                       .c_str())
        .def(py::init(&make_earth), py::arg("thickness"), py::arg("conductivity"), py::arg("gap") = 0.0)
        .def_readonly("thickness", &core::LayeredEarth::thickness, "Thicknesses of the conducting layers, m.")
        .def_readonly("conductivity", &core::LayeredEarth::conductivity,
                      "Conductivities of the layers and of the half-space, S/m.")
        .def_readonly("gap", &core::LayeredEarth::gap, "The insulating gap below the sheet, m.")
        .def("__eq__", [](const core::LayeredEarth& a, const core::LayeredEarth& b) {
            // Exact equality of the floating-point values and vectors, not a tolerance.
            return a.gap == b.gap && a.thickness == b.thickness && a.conductivity == b.conductivity;
        })
        .def("__repr__", [](const core::LayeredEarth& e) {
            // Uses Python's own repr of the lists and number, so the text reads as Python.
            return "LayeredEarth(thickness=" + py::repr(py::cast(e.thickness)).cast<std::string>() +
                   ", conductivity=" + py::repr(py::cast(e.conductivity)).cast<std::string>() +
                   ", gap=" + py::repr(py::cast(e.gap)).cast<std::string>() + ")";
        });

    // The Python Model wraps ModelValue; its properties are read-only, and grid arrays come back
    // as views, not copies.
    py::class_<ModelValue>(
        m, "Model",
        doc::described("A thin conducting sheet over a layered earth, on a grid of nx by ny cells.\n\n"
                "Model(conductance, dx, dy, earth, s_normal, normal_conductance=None, receiver_level=0.0, "
                "title='')\n\n"
                "conductance: the sheet conductance S of every cell, S, an array of shape (nx, ny) with "
                "axis 0 along x (north) and axis 1 along y (east); each value above 0. Any shape with nx and "
                "ny from 2 to 8192 and nx*ny at most 4194304 (2048 x 2048).\n"
                "dx, dy: the cell sizes along x and y, m.\n"
                "earth: the LayeredEarth under the sheet.\n"
                "s_normal: the reference conductance of the operator, S (above 0, at most 1e8).\n"
                "normal_conductance: the normal conductance Sn, S: the sheet the source's normal fields "
                "are computed over; an array of shape (nx, ny), or None for s_normal in every cell.\n"
                "receiver_level: the level of the magnetic field, m, at or above the sheet (z <= 0).\n"
                "title: a line that names the model in decks and EDI files.\n\n"
                "A Model is a value: its arrays are read-only views; build a new Model to change one.")
            .c_str())
        .def(py::init(&make_model), py::arg("conductance"), py::arg("dx"), py::arg("dy"), py::arg("earth"),
             py::arg("s_normal"), py::arg("normal_conductance") = py::none(), py::arg("receiver_level") = 0.0f,
             py::arg("title") = "")
        .def_property_readonly("nx", [](const ModelValue& v) { return v.model.grid.NX; }, "Cells along x (north).")
        .def_property_readonly("ny", [](const ModelValue& v) { return v.model.grid.NY; }, "Cells along y (east).")
        .def_property_readonly("dx", [](const ModelValue& v) { return v.model.grid.DX; }, "Cell size along x, m.")
        .def_property_readonly("dy", [](const ModelValue& v) { return v.model.grid.DY; }, "Cell size along y, m.")
        .def_property_readonly("conductance", grid_property(&core::Model::S),
                               "The sheet conductance, S, shape (nx, ny), float32, read-only.")
        .def_property_readonly("normal_conductance", grid_property(&core::Model::Sn),
                               "The normal conductance Sn, S, shape (nx, ny), float32, read-only.")
        .def_property_readonly("s_normal", [](const ModelValue& v) { return v.model.Snorm; },
                               "The reference conductance, S.")
        .def_property_readonly("earth", [](const ModelValue& v) { return v.model.earth; }, "The LayeredEarth.")
        .def_property_readonly("receiver_level", [](const ModelValue& v) { return v.model.receiver_level; },
                               "The level of the magnetic field, m (z down: at most 0).")
        .def_readonly("title", &ModelValue::title, "The model's title line.")
        .def_property_readonly(
            "x", [](const ModelValue& v) { return centres(v.model.grid.NX, v.model.grid.DX); },
            "The cell centres along x (north), m from the grid's centre: the coordinates of axis 0.")
        .def_property_readonly(
            "y", [](const ModelValue& v) { return centres(v.model.grid.NY, v.model.grid.DY); },
            "The cell centres along y (east), m from the grid's centre: the coordinates of axis 1.")
        .def("deck_text", [](const ModelValue& v) { return engine::deck_text(v.model, v.title); },
             "The model deck that reads back to this model (see write_deck).")
        .def("__repr__", &repr);

    // The angle is held in degrees from x towards y, as plane_wave produced it.
    py::class_<core::PlaneWave>(m, "PlaneWave",
                                doc::described("A uniform plane wave (the magnetotelluric source).\n\n"
                                        "PlaneWave(polarization)\n\n"
                                        "polarization: 'x' (the electric field along x, north), 'y' (along y, "
                                        "east), or the angle of the electric field in degrees from x towards y.")
                                    .c_str())
        .def(py::init(&plane_wave), py::arg("polarization"))
        .def_readonly("angle", &core::PlaneWave::angle, "Degrees from x towards y.")
        .def("__repr__", [](const core::PlaneWave& w) { return "PlaneWave(" + std::to_string(w.angle) + ")"; });

    // The properties undo the constructor's conversion: cells back to 0-based and moments
    // conjugated back to e^(+iωt), so a dipole reads back the values it was given.
    py::class_<core::ElectricDipole>(
        m, "ElectricDipole",
        doc::described("An electric dipole in the sheet: an impressed sheet current density spread over one cell.\n\n"
                "ElectricDipole(cell, px, py)\n\n"
                "cell: (i, j), the cell's indices into the grid arrays (from 0; i along x, j along y).\n"
                "px, py: the current density along x and y, A/m, complex; the moment is p*dx*dy, A*m.\n"
                "Give solve() one dipole or a list; a later dipole in the cell of an earlier one replaces it.")
            .c_str())
        .def(py::init(&electric_dipole), py::arg("cell"), py::arg("px"), py::arg("py"))
        .def_property_readonly("cell", [](const core::ElectricDipole& d) { return std::pair(d.i - 1, d.j - 1); })
        .def_property_readonly("px", [](const core::ElectricDipole& d) { return std::conj(d.Px); })
        .def_property_readonly("py", [](const core::ElectricDipole& d) { return std::conj(d.Py); });

    // Like ElectricDipole, cell and moments are converted back on reading, while z is shown as
    // stored.
    py::class_<core::MagneticDipole>(
        m, "MagneticDipole",
        doc::described("A magnetic dipole above the sheet.\n\n"
                "MagneticDipole(cell, z, mx, my, mz)\n\n"
                "cell: (i, j), the cell it stands over (indices from 0; i along x, j along y).\n"
                "z: its level, m, above the sheet (z < 0, z down) and not at the model's receiver level.\n"
                "mx, my, mz: its moment, A*m^2, complex.\n"
                "Give solve() one dipole or a list; a later dipole in the cell of an earlier one replaces it.")
            .c_str())
        .def(py::init(&magnetic_dipole), py::arg("cell"), py::arg("z"), py::arg("mx"), py::arg("my"),
             py::arg("mz"))
        .def_property_readonly("cell", [](const core::MagneticDipole& d) { return std::pair(d.i - 1, d.j - 1); })
        .def_readonly("z", &core::MagneticDipole::z)
        .def_property_readonly("mx", [](const core::MagneticDipole& d) { return std::conj(d.mx); })
        .def_property_readonly("my", [](const core::MagneticDipole& d) { return std::conj(d.my); })
        .def_property_readonly("mz", [](const core::MagneticDipole& d) { return std::conj(d.mz); });
}

}  // namespace sheet::python
