// The operator, the solve and the magnetotelluric responses of one period.
#include <algorithm>
#include <pybind11/complex.h>
#include <pybind11/stl.h>

#include <csignal>

#include "arrays.hpp"
#include "bindings.hpp"
#include "docs.hpp"
#include "engine/core/operator.hpp"
#include "engine/core/responses.hpp"
#include "engine/core/solve.hpp"

namespace sheet::python {

namespace {

// An operator with the model it was made for.
struct OperatorValue {
    // The model is stored beside the operator so that every later solve hands core::solve the same
    // model the operator was built from.
    core::Operator op;
    core::Model model;
};

// The threads check runs before the GIL is released. The kernel step then runs without the GIL, so
// other Python threads keep going while the operator is built.
OperatorValue make_operator(const ModelValue& model, float period, int threads) {
    if (threads < 1) throw py::value_error("threads must be at least 1");
    py::gil_scoped_release unlocked;
    return {core::Operator(model.model, period, threads), model.model};
}

// Called after each pass of the iteration, without the GIL: takes it to run Python's signal
// handlers, so that Ctrl-C (KeyboardInterrupt) or any exception a handler raises ends the solve.
void check_signals(const core::Progress&) {
    // This runs on the solving thread with the GIL released, and PyErr_CheckSignals needs the GIL,
    // so it is taken first. Throwing error_already_set carries the pending Python error, such as
    // KeyboardInterrupt, out as the exception pybind11 raises.
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// A source of the module: a PlaneWave, a dipole, or a list of dipoles of one kind.
core::Source source_of(const py::object& source) {
    // The checks go from most to least specific. A single dipole is wrapped in a one-element
    // vector, so every dipole source reaches core::Source as a vector of one kind.
    if (py::isinstance<core::PlaneWave>(source)) return source.cast<core::PlaneWave>();
    if (py::isinstance<core::ElectricDipole>(source))
        return std::vector<core::ElectricDipole>{source.cast<core::ElectricDipole>()};
    if (py::isinstance<core::MagneticDipole>(source))
        return std::vector<core::MagneticDipole>{source.cast<core::MagneticDipole>()};
    // A str is excluded because Python strings are sequences too. The kind is judged by the first
    // element only. A mixed list such as [ElectricDipole, MagneticDipole] fails the vector cast,
    // the cast_error is swallowed, and control falls through to the TypeError below. An empty list
    // also ends there.
    if (py::isinstance<py::sequence>(source) && !py::isinstance<py::str>(source)) {
        const auto list = source.cast<py::sequence>();
        if (list.size() > 0 && py::isinstance<core::ElectricDipole>(list[0])) {
            try {
                return source.cast<std::vector<core::ElectricDipole>>();
            } catch (const py::cast_error&) {
            }
        } else if (list.size() > 0 && py::isinstance<core::MagneticDipole>(list[0])) {
            try {
                return source.cast<std::vector<core::MagneticDipole>>();
            } catch (const py::cast_error&) {
            }
        }
    }
    throw py::type_error(
        "source must be a PlaneWave, an ElectricDipole, a MagneticDipole or a non-empty list of dipoles of one "
        "kind");
}

// forcecast converts integer or float32 input to double before the shape check. An array of shape
// (0, 2) passes and gives no places.
std::vector<core::Place> places_of(const py::array_t<double, py::array::forcecast>& stations) {
    if (stations.ndim() != 2 || stations.shape(1) != 2)
        throw py::value_error("stations must be an array of shape (n, 2): x (north) and y (east) in metres");
    const auto s = stations.unchecked<2>();
    std::vector<core::Place> places;
    for (py::ssize_t k = 0; k < s.shape(0); ++k) places.push_back({s(k, 0), s(k, 1)});
    return places;
}

// The cells (from 0) that hold the stations; ValueError for a station off the grid.
py::array_t<int> station_cells(const ModelValue& model, const py::array_t<double, py::array::forcecast>& stations) {
    // Stations are parsed once and each is placed with core::cell_of. Its indices count from 1, so
    // a station in core cell (1, 1) is reported as [0, 0].
    const std::vector<core::Place> places = places_of(stations);
    py::array_t<int> cells({static_cast<py::ssize_t>(places.size()), py::ssize_t{2}});
    auto c = cells.mutable_unchecked<2>();
    for (std::size_t k = 0; k < places.size(); ++k) {
        const core::Cell cell = core::cell_of(model.model.grid, places[k]);
        c(static_cast<py::ssize_t>(k), 0) = cell.i - 1;
        c(static_cast<py::ssize_t>(k), 1) = cell.j - 1;
    }
    return cells;
}

// Aggregate order: eps0 fills the first member of core::Controls and it_max the second.
core::Controls controls_of(float eps0, int it_max) { return {eps0, it_max}; }

// The solve runs without the GIL, and check_signals takes it back only between passes. The
// operator and source must already be fully converted from Python, because no Python object may be
// touched here.
core::Fields solve_released(const OperatorValue& o, const core::Source& source, const core::Controls& controls) {
    py::gil_scoped_release unlocked;
    return core::solve(o.op, o.model, source, controls, check_signals);
}

// Fields is taken by rvalue so each grid can be moved into conjugate_grid_array rather than kept
// alive alongside the NumPy array.
py::dict fields_dict(core::Fields&& f) {
    // NX and NY are read up front. f.grid is not among the moved members, so these values stay
    // valid through the loop.
    const int NX = f.grid.NX, NY = f.grid.NY;
    py::dict d;
    d["period"] = f.period;
    d["receiver_level"] = f.receiver_level;
    d["passes"] = f.passes;
    d["error"] = f.error;
    d["converged"] = f.converged;
    d["error_bound"] = f.error_bound;
    using core::Fields;
    // Twelve rows pair each dict key with a pointer to a Fields member, so a single loop converts
    // them all. Exposing another grid takes one more row.
    const std::pair<const char*, core::GridValues Fields::*> arrays[] = {
        {"ex", &Fields::Ex},
        {"ey", &Fields::Ey},
        {"hx", &Fields::Hx},
        {"hy", &Fields::Hy},
        {"hz", &Fields::Hz},
        {"jx", &Fields::Jx},
        {"jy", &Fields::Jy},
        {"ex_normal", &Fields::Ex_normal},
        {"ey_normal", &Fields::Ey_normal},
        {"hx_normal", &Fields::Hx_normal},
        {"hy_normal", &Fields::Hy_normal},
        {"hz_normal", &Fields::Hz_normal}};
    // Each member is moved out of f, which leaves f's grids moved-from. This function is therefore
    // the last use of f.
    for (const auto& [name, member] : arrays) d[name] = conjugate_grid_array(std::move(f.*member), NX, NY);
    return d;
}

// The responses of one period at stations (metres from the grid's centre, shape (n, 2)), from
// both polarizations on one operator: arrays over the stations, in the module's convention.
py::dict period_responses(const OperatorValue& o, const py::array_t<double, py::array::forcecast>& stations,
                          float eps0, int it_max) {
    // The stations are parsed before either solve, so a bad shape fails at once instead of after
    // two solves.
    const std::vector<core::Place> places = places_of(stations);

    const core::Controls controls = controls_of(eps0, it_max);
    // Both polarizations, PlaneWave{0} and PlaneWave{90}, are solved on the same operator, so the
    // kernel step is paid for once. core::responses then needs both sets of fields at every
    // station.
    const core::Fields x = solve_released(o, core::PlaneWave{0.0f}, controls);
    const core::Fields y = solve_released(o, core::PlaneWave{90.0f}, controls);
    const std::vector<core::Response> r = core::responses(x, y, places);

    const auto n = static_cast<py::ssize_t>(r.size());
    py::array_t<std::complex<double>> z({n, py::ssize_t{2}, py::ssize_t{2}});
    py::array_t<std::complex<double>> tipper({n, py::ssize_t{2}});
    py::array_t<double> rho_a({n, py::ssize_t{2}, py::ssize_t{2}}), phase({n, py::ssize_t{2}, py::ssize_t{2}});
    py::array_t<double> real_arrow({n, py::ssize_t{2}}), imaginary_arrow({n, py::ssize_t{2}});
    py::array_t<bool> z_singular(n), t_singular(n);
    py::array_t<int> cells({n, py::ssize_t{2}});
    auto Z = z.mutable_unchecked<3>();
    auto T = tipper.mutable_unchecked<2>();
    auto rho = rho_a.mutable_unchecked<3>();
    auto ph = phase.mutable_unchecked<3>();
    auto re = real_arrow.mutable_unchecked<2>();
    auto im = imaginary_arrow.mutable_unchecked<2>();
    auto zs = z_singular.mutable_unchecked<1>();
    auto ts = t_singular.mutable_unchecked<1>();
    auto c = cells.mutable_unchecked<2>();
    for (py::ssize_t k = 0; k < n; ++k) {
        const core::Response& p = r[static_cast<std::size_t>(k)];
        // a runs 0..3 over the four elements in row-major order. For example, a = 1 goes to [k, 0,
        // 1] and a = 2 to [k, 1, 0].
        for (int a = 0; a < 4; ++a) {
            // Impedance and tipper are widened to complex<double> and conjugated. The real
            // quantities (rho_a, phase and the arrows) are copied unchanged.
            Z(k, a / 2, a % 2) = std::conj(std::complex<double>(p.Z[a]));
            rho(k, a / 2, a % 2) = p.rho_a[a];
            ph(k, a / 2, a % 2) = p.phase[a];
        }
        for (int a = 0; a < 2; ++a) {
            T(k, a) = std::conj(std::complex<double>(p.T[a]));
            re(k, a) = p.real_arrow[a];
            im(k, a) = p.imaginary_arrow[a];
        }
        zs(k) = p.Z_singular;
        ts(k) = p.T_singular;
        // Cells are shifted to count from 0, matching station_cells.
        c(k, 0) = p.cell.i - 1;
        c(k, 1) = p.cell.j - 1;
    }
    py::dict d;
    d["z"] = z;
    d["tipper"] = tipper;
    d["rho_a"] = rho_a;
    d["phase"] = phase;
    d["real_arrow"] = real_arrow;
    d["imaginary_arrow"] = imaginary_arrow;
    d["z_singular"] = z_singular;
    d["t_singular"] = t_singular;
    d["cells"] = cells;
    // The result counts as converged only if both polarizations did. error_bound reports the worse
    // of the two, and passes becomes a Python tuple (x passes, y passes).
    d["converged"] = x.converged && y.converged;
    d["error_bound"] = std::max(x.error_bound, y.error_bound);
    d["passes"] = std::pair(x.passes, y.passes);
    return d;
}

}  // namespace

void bind_solve(py::module_& m) {
    m.def("station_cells", &station_cells, py::arg("model"), py::arg("stations"));
    py::class_<OperatorValue>(m, "Operator",
                              doc::described("The operator of a model at one period: the kernel step, run once.\n\n"
                                             "Operator(model, period, threads=1)\n\n"
                                             "period: s. threads: the threads of the kernel step and of every solve "
                                             "on it (the fields do not depend on it beyond rounding).\n"
                                             "Any number of sources solve on one operator (op.solve).")
                                  .c_str())
        .def(py::init(&make_operator), py::arg("model"), py::arg("period"), py::arg("threads") = 1)
        .def_property_readonly("period", [](const OperatorValue& o) { return o.op.period(); })
        .def(
            "solve_fields",
            [](const OperatorValue& o, const py::object& source, float eps0, int it_max) {
                // source_of runs here, while the GIL is still held, because it inspects Python
                // objects; solve_released then drops the GIL.
                return fields_dict(solve_released(o, source_of(source), controls_of(eps0, it_max)));
            },
            py::arg("source"), py::arg("eps0") = 1e-4f, py::arg("it_max") = 100,
            "The fields of one source as a dict of arrays (see thinsheet.solve).")
        .def("period_responses", &period_responses, py::arg("stations"), py::arg("eps0") = 1e-4f,
             py::arg("it_max") = 100, "Both polarizations and their responses at stations (see mt_responses).");
}

}  // namespace sheet::python
