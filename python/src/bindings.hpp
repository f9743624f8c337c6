// The parts of the module, each adding its classes and functions.
#pragma once
#include <pybind11/pybind11.h>

#include <string>

#include "engine/core/model.hpp"

namespace sheet::python {

namespace py = pybind11;

// The module's Model: the core's model and the title that names it in decks and EDI files.
struct ModelValue {
    core::Model model;
    std::string title;
};

void bind_model(py::module_& m);
void bind_solve(py::module_& m);
void bind_files(py::module_& m);
void bind_invert(py::module_& m);

}  // namespace sheet::python
