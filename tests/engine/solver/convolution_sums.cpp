/*
 * Gives the solver tests a direct, slow reference for two-kernel convolutions over a grid, plus
 * the helpers to compare fields and to move them into and out of the float planes of work files.
 * Kernel::at rebuilds any signed lag from stored non-negative lags, and convolve sums every pair
 * of cells through it.
 */
#include "convolution_sums.hpp"

#include <algorithm>
#include <cmath>

namespace sheet::engine::testing {

cdouble Kernel::at(long p, long q, double cell_area) const {
    double sign = 1.0;
    // Only lags of zero or more are stored, and negative offsets take their sign factor. For
    // example, p = −2 and q = 3 with sx = −1 give −lags(2, 3)/cell_area.
    if (p < 0) sign *= signs.sx;
    if (q < 0) sign *= signs.sy;
    return sign * lags.at(static_cast<int>(std::labs(p)), static_cast<int>(std::labs(q))) / cell_area;
}

Field convolve(const Kernel& a, const Kernel& b, const Field& gx, const Field& gy, double cell_area) {
    // Sized from gx, so gy must have the same dimensions.
    Field u(gx.NX, gx.NY);
    for (int j = 0; j < u.NY; ++j)
        for (int i = 0; i < u.NX; ++i)
            for (int jj = 0; jj < u.NY; ++jj)
                for (int ii = 0; ii < u.NX; ++ii)
                    u.at(i, j) += a.at(i - ii, j - jj, cell_area) * gx.at(ii, jj) +
                                  b.at(i - ii, j - jj, cell_area) * gy.at(ii, jj);
    return u;
}

double relative_difference(const Field& a, const Field& b) {
    double diff = 0.0, size = 0.0;
    for (std::size_t k = 0; k < a.v.size(); ++k) {
        diff = std::max(diff, std::abs(a.v[k] - b.v[k]));
        size = std::max(size, std::abs(b.v[k]));
    }
    // b must hold a nonzero value, otherwise the division is by zero.
    return diff / size;
}

Field times(const RealField& f, const Field& g) {
    Field out = g;
    for (std::size_t k = 0; k < g.v.size(); ++k) out.v[k] *= f.v[k];
    return out;
}

// With sign −1 this yields a − b; a is taken by value and returned changed.
Field plus(Field a, const Field& b, double sign) {
    for (std::size_t k = 0; k < a.v.size(); ++k) a.v[k] += sign * b.v[k];
    return a;
}

double sum_of_squares(const Field& f) {
    double sum = 0.0;
    for (const cdouble& v : f.v) sum += std::norm(v);
    return sum;
}

std::vector<float> part(const Field& f, bool y_fastest, bool imaginary) {
    std::vector<float> out(f.v.size());
    for (int j = 0; j < f.NY; ++j)
        for (int i = 0; i < f.NX; ++i) {
            const cdouble v = f.at(i, j);
            // With NX = 4 and NY = 2, cell (1, 1) goes to index 1 + 1·2 = 3 when y is fastest, and
            // to 1 + 1·4 = 5 otherwise.
            out[y_fastest ? j + i * f.NY : i + j * f.NX] = static_cast<float>(imaginary ? v.imag() : v.real());
        }
    return out;
}

std::vector<float> real_plane(const RealField& f, bool y_fastest) {
    std::vector<float> out(f.v.size());
    for (int j = 0; j < f.NY; ++j)
        for (int i = 0; i < f.NX; ++i) out[y_fastest ? j + i * f.NY : i + j * f.NX] = static_cast<float>(f.at(i, j));
    return out;
}

Field field_of(const std::vector<float>& re, const std::vector<float>& im, int NX, int NY, bool y_fastest) {
    Field f(NX, NY);
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) {
            // Uses the same index as part and real_plane, so field_of undoes part for the same
            // y_fastest.
            const std::size_t k = y_fastest ? j + i * NY : i + j * NX;
            f.at(i, j) = {re[k], im[k]};
        }
    return f;
}

}  // namespace sheet::engine::testing
