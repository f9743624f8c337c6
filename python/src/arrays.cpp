/*
 * Copies a (nx, ny) numpy array, already cast to double by forcecast, into the core's
 * single-precision grid order after checking its shape.
 */
#include "arrays.hpp"

namespace sheet::python {

std::vector<float> grid_values(const py::array_t<double, py::array::forcecast>& a, int NX, int NY,
                               const std::string& what) {
    if (a.ndim() != 2 || a.shape(0) != NX || a.shape(1) != NY)
        throw py::value_error(what + " must be an array of shape (nx, ny) = (" + std::to_string(NX) + ", " +
                              std::to_string(NY) + ")");
    const auto v = a.unchecked<2>();
    std::vector<float> values(static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY));
    for (py::ssize_t i = 0; i < NX; ++i)
        for (py::ssize_t j = 0; j < NY; ++j) values[static_cast<std::size_t>(i * NY + j)] = static_cast<float>(v(i, j));
    return values;
}

}  // namespace sheet::python
