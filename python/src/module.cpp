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

// The engine's message without the frame a program's screen shows it in: "<<<  Wrong  Snrm    value  >>>"
// becomes "Wrong  Snrm    value".
std::string unframed(std::string_view message) {
    if (message.starts_with("<<<")) message.remove_prefix(3);
    if (message.ends_with(">>>")) message.remove_suffix(3);
    const auto first = message.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(message.substr(first, message.find_last_not_of(' ') - first + 1));
}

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
