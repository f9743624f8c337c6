// The inversion: the conductance of a region of the sheet that fits observed responses.
#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>

#include "bindings.hpp"
#include "invert/inversion.hpp"

namespace sheet::python {

namespace {

using Complexes = py::array_t<std::complex<double>, py::array::forcecast>;
using Flags = py::array_t<bool, py::array::forcecast>;

// The data of every period at the stations' cells (from 0, shape (n, 2)) from z (p, n, 2, 2) and
// tipper (p, n, 2) in the module's convention (conjugated here); singular values are left out.
invert::Data observed_data(const std::vector<double>& periods, const py::array_t<int, py::array::forcecast>& cells,
                           const Complexes& z, const Complexes& tipper, const Flags& z_singular,
                           const Flags& t_singular) {
    // Every array is checked against P periods and n stations before the unchecked accessors,
    // which do no bounds checks.
    const auto P = static_cast<py::ssize_t>(periods.size());
    if (cells.ndim() != 2 || cells.shape(1) != 2) throw py::value_error("cells must have shape (n, 2)");
    const py::ssize_t n = cells.shape(0);
    if (z.ndim() != 4 || z.shape(0) != P || z.shape(1) != n || z.shape(2) != 2 || z.shape(3) != 2 ||
        tipper.ndim() != 3 || tipper.shape(0) != P || tipper.shape(1) != n || tipper.shape(2) != 2 ||
        z_singular.ndim() != 2 || z_singular.shape(0) != P || z_singular.shape(1) != n || t_singular.ndim() != 2 ||
        t_singular.shape(0) != P || t_singular.shape(1) != n)
        throw py::value_error(
            "z must have shape (periods, stations, 2, 2), tipper (periods, stations, 2), "
            "z_singular and t_singular (periods, stations)");
    const auto c = cells.unchecked<2>();
    const auto Z = z.unchecked<4>();
    const auto T = tipper.unchecked<3>();
    const auto zs = z_singular.unchecked<2>();
    const auto ts = t_singular.unchecked<2>();
    invert::Data data;
    for (py::ssize_t p = 0; p < P; ++p) {
        invert::PeriodData d{static_cast<float>(periods[static_cast<std::size_t>(p)]), {}};
        for (py::ssize_t k = 0; k < n; ++k) {
            invert::StationData s;
            // Python cells are 0-based; the engine's are 1-based.
            s.cell = {c(k, 0) + 1, c(k, 1) + 1};
            // A singular flag only clears has_Z or has_T; the values are still copied alongside.
            s.has_Z = !zs(p, k);
            s.has_T = !ts(p, k);
            // a maps to row a/2 and column a%2 (xx, xy, yx, yy), and conj turns the module's
            // e^(+iωt) into the engine's e^(−iωt).
            for (int a = 0; a < 4; ++a) s.Z[static_cast<std::size_t>(a)] = std::conj(Z(p, k, a / 2, a % 2));
            for (int a = 0; a < 2; ++a) s.T[static_cast<std::size_t>(a)] = std::conj(T(p, k, a));
            d.stations.push_back(s);
        }
        data.push_back(std::move(d));
    }
    return data;
}

invert::Region region_of(const core::Grid& g, const py::object& region) {
    // None inverts for every cell: the rectangle from (1, 1) to (NX, NY).
    if (region.is_none()) return invert::Region::rectangle(g, {1, 1}, {g.NX, g.NY});
    const auto mask = region.cast<py::array_t<bool, py::array::forcecast>>();
    if (mask.ndim() != 2 || mask.shape(0) != g.NX || mask.shape(1) != g.NY)
        throw py::value_error("region must be a boolean array of the grid's shape (nx, ny)");
    const auto r = mask.unchecked<2>();
    std::vector<bool> inside;
    // Copied with j fastest, the grid order Region::mask expects; an all-false mask is then
    // rejected there.
    for (int i = 0; i < g.NX; ++i)
        for (int j = 0; j < g.NY; ++j) inside.push_back(r(i, j));
    return invert::Region::mask(g, inside);
}

py::tuple run_inversion(const ModelValue& start, const std::vector<double>& periods,
                        const py::array_t<int, py::array::forcecast>& cells, const Complexes& z,
                        const Complexes& tipper, const Flags& z_singular, const Flags& t_singular,
                        const py::object& region, double floor_z, double floor_t, double target_rms, double smin,
                        double smax, int threads) {
    if (threads < 1) throw py::value_error("threads must be at least 1");
    // Written as negated comparisons so that NaN floors are rejected too.
    if (!(floor_z > 0.0) || !(floor_t > 0.0)) throw py::value_error("the error floors must be above 0");
    invert::Data data = observed_data(periods, cells, z, tipper, z_singular, t_singular);
    // The floors are applied before Misfit takes the data by move.
    invert::apply_error_floors(data, floor_z, floor_t);
    const invert::Region r = region_of(start.model.grid, region);
    invert::InversionSettings settings;
    settings.target_rms = target_rms;
    settings.SMIN = smin;
    settings.SMAX = smax;
    // Only the title is known here; the model is filled inside the block below.
    ModelValue recovered{{}, start.title};
    invert::InversionResult result;
    {
        // The GIL is released for the whole inversion; the block works only on C++ objects, so
        // other Python threads can run, and Python objects are built only after it ends.
        py::gil_scoped_release unlocked;
        // The Misfit and its operators live only inside this block, so the recovered model is
        // taken from it before the block closes.
        const invert::Misfit misfit(start.model, std::move(data), r, {1e-5f, 300}, threads);
        // The start is the log conductance of the region's cells of the starting model.
        result = invert::invert(misfit, invert::log_conductance(r, start.model.S), settings);
        recovered.model = misfit.model_of(result.m);
    }
    py::dict history;
    // Builds one float64 array per IterationRecord member through a pointer to member; with no
    // base object pybind11 copies the data, so v may go out of scope.
    const auto column = [&](const char* name, auto member) {
        std::vector<double> v;
        for (const invert::IterationRecord& h : result.history) v.push_back(static_cast<double>(h.*member));
        history[name] = py::array_t<double>(static_cast<py::ssize_t>(v.size()), v.data());
    };
    column("stage", &invert::IterationRecord::stage);
    column("evaluation", &invert::IterationRecord::evaluation);
    column("tradeoff", &invert::IterationRecord::tradeoff);
    column("rms", &invert::IterationRecord::rms);
    column("roughness", &invert::IterationRecord::roughness);
    column("objective", &invert::IterationRecord::objective);
    // Returns the recovered model, the history columns, the final RMS and whether the target was
    // reached.
    return py::make_tuple(recovered, history, result.rms, result.reached_target);
}

}  // namespace

void bind_invert(py::module_& m) {
    m.def("invert", &run_inversion, py::arg("model"), py::arg("periods"), py::arg("cells"), py::arg("z"),
          py::arg("tipper"), py::arg("z_singular"), py::arg("t_singular"), py::arg("region"), py::arg("floor_z"),
          py::arg("floor_t"), py::arg("target_rms"), py::arg("smin"), py::arg("smax"), py::arg("threads"),
          "The inversion of observed responses (see thinsheet.invert).");
}

}  // namespace sheet::python
