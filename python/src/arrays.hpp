// Grid arrays between numpy and the engine core: the core holds NX·NY values with y fastest, which
// is numpy's C order for an array of shape (nx, ny), axis 0 along x (north), axis 1 along y (east).
// Complex values cross in the module's time convention e^(+iωt): the complex conjugate of the core's.
#pragma once
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <complex>
#include <string>
#include <vector>

namespace sheet::python {

namespace py = pybind11;

// A numpy array that owns `values` (moved, not copied) and shows them as shape (NX, NY).
template <class T>
py::array_t<T> grid_array(std::vector<T>&& values, int NX, int NY) {
    auto* owned = new std::vector<T>(std::move(values));
    py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return py::array_t<T>({py::ssize_t{NX}, py::ssize_t{NY}}, owned->data(), owner);
}

// The same for complex values, conjugated in place first (e^(−iωt) to e^(+iωt)).
inline py::array_t<std::complex<float>> conjugate_grid_array(std::vector<std::complex<float>>&& values, int NX,
                                                             int NY) {
    for (std::complex<float>& v : values) v = std::conj(v);
    return grid_array(std::move(values), NX, NY);
}

// A read-only view of `values` (held by `owner`) as shape (NX, NY).
template <class T>
py::array_t<T> grid_view(const std::vector<T>& values, int NX, int NY, py::handle owner) {
    py::array_t<T> view({py::ssize_t{NX}, py::ssize_t{NY}}, values.data(), owner);
    py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return view;
}

// The values of a 2-D array of shape (NX, NY) in grid order, as single precision; ValueError
// naming `what` for another shape.
std::vector<float> grid_values(const py::array_t<double, py::array::forcecast>& a, int NX, int NY,
                               const std::string& what);

}  // namespace sheet::python
