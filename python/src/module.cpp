// The compiled part of the thinsheet package: the engine core's model, solve and responses, and
// the suite's files, for numpy.
#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

#include "bindings.hpp"
#include "common/errors.hpp"
#include "common/version.hpp"
#include "common/work_reader.hpp"

namespace sheet::python {

namespace {

// The engine's refusals become ValueError with the engine's message; a work file that cannot be
// opened becomes OSError.
void translate_engine_errors(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const WorkFileError& e) {
        PyErr_SetString(e.fault() == WorkFault::CannotOpen ? PyExc_OSError : PyExc_ValueError, e.what());
    } catch (const FatalError& e) {
        PyErr_SetString(PyExc_ValueError, unframed(e.what()).c_str());
    }
}

}  // namespace

}  // namespace sheet::python

PYBIND11_MODULE(_thinsheet, m) {
    m.doc() = "The compiled part of thinsheet; use the package thinsheet.";
    m.attr("__version__") = std::string(sheet::kSuiteVersion);
    pybind11::register_exception_translator(&sheet::python::translate_engine_errors);
    sheet::python::bind_model(m);
    sheet::python::bind_solve(m);
    sheet::python::bind_files(m);
    sheet::python::bind_invert(m);
}
