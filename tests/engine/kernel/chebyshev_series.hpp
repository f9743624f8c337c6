// Chebyshev series on [−1, 1] from values at the Chebyshev nodes, for the kernel tests'
// independent references: smooth functions of one variable (vectors of values, like the radial
// integrals, interpolated together) computed once at a few nodes and evaluated anywhere.
#pragma once
#include <cmath>
#include <numbers>
#include <vector>

#include "adaptive_quadrature.hpp"

namespace sheet::kernel::testing {

template <class T>
class ChebyshevSeries {
public:
    // Node k of n: cos(π·(k + ½)/n).
    static double node(int k, int n) { return std::cos(std::numbers::pi * (k + 0.5) / n); }

    // The series through `values`, the function's values at node(0, n) … node(n − 1, n).
    explicit ChebyshevSeries(const std::vector<T>& values) : coefficients_(values.size()) {
        const int n = static_cast<int>(values.size());
        for (int j = 0; j < n; ++j) {
            T c{};
            for (int k = 0; k < n; ++k) c = c + values[k] * (2.0 / n * std::cos(std::numbers::pi * j * (k + 0.5) / n));
            coefficients_[j] = c;
        }
        coefficients_[0] = coefficients_[0] * 0.5;
    }

    // The series at x (Clenshaw's recurrence).
    T operator()(double x) const {
        T b1{}, b2{};
        for (int j = static_cast<int>(coefficients_.size()) - 1; j >= 1; --j) {
            const T b = coefficients_[j] + b1 * (2.0 * x) + b2 * -1.0;
            b2 = b1;
            b1 = b;
        }
        return coefficients_[0] + b1 * x + b2 * -1.0;
    }

private:
    std::vector<T> coefficients_;
};

}  // namespace sheet::kernel::testing
