// Fields on a small grid in double precision, kernels given by their values at the lags, and the
// convolution sums that the operator's FFT applications must reproduce: the reference of the
// solver's and the output synthesis's tests.
#pragma once
#include <complex>
#include <vector>

#include "engine/fft/kernel_spectrum.hpp"

namespace sheet::engine::testing {

using cdouble = std::complex<double>;

// A complex field on the grid, cell (i, j) with 0-based i < NX, j < NY.
struct Field {
    int NX = 0, NY = 0;
    std::vector<cdouble> v;
    Field(int nx, int ny) : NX(nx), NY(ny), v(static_cast<std::size_t>(nx) * ny) {}
    cdouble& at(int i, int j) { return v[static_cast<std::size_t>(i + j * NX)]; }
    cdouble at(int i, int j) const { return v[static_cast<std::size_t>(i + j * NX)]; }
};

// A real plane on the grid.
struct RealField {
    int NX = 0, NY = 0;
    std::vector<double> v;
    RealField(int nx, int ny, double value = 0.0) : NX(nx), NY(ny), v(static_cast<std::size_t>(nx) * ny, value) {}
    double& at(int i, int j) { return v[static_cast<std::size_t>(i + j * NX)]; }
    double at(int i, int j) const { return v[static_cast<std::size_t>(i + j * NX)]; }
};

// A kernel component: values at the lags p < NX, q < NY and its mirror signs.
struct Kernel {
    Field lags;
    fft::MirrorSigns signs;
    // The kernel at the lag (p, q) divided by the cell area.
    cdouble at(long p, long q, double cell_area) const;
};

// u(i, j) = Σ a(i − i', j − j')·gx(i', j') + b(i − i', j − j')·gy(i', j').
Field convolve(const Kernel& a, const Kernel& b, const Field& gx, const Field& gy, double cell_area);

// The largest |a − b| over the cells, relative to the largest |b|.
double relative_difference(const Field& a, const Field& b);

// Field times a real plane, cell by cell; a + sign·b.
Field times(const RealField& f, const Field& g);
Field plus(Field a, const Field& b, double sign = 1.0);
double sum_of_squares(const Field& f);

// A field's real or imaginary part, or a real plane, as a float plane, y or x fastest; a field of
// such planes.
std::vector<float> part(const Field& f, bool y_fastest, bool imaginary);
std::vector<float> real_plane(const RealField& f, bool y_fastest);
Field field_of(const std::vector<float>& re, const std::vector<float>& im, int NX, int NY, bool y_fastest);

}  // namespace sheet::engine::testing
