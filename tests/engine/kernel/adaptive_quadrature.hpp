// Adaptive Gauss–Kronrod quadrature (7/15 points) for the kernel tests' independent references.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>

namespace sheet::kernel::testing {

// Vectors of values integrated together (one set of nodes for several integrands).
template <class T, std::size_t N>
std::array<T, N> operator+(std::array<T, N> a, const std::array<T, N>& b) {
    // Works on a copy of a, so the caller's array is untouched and the sum comes back by value;
    // both operands always have the same length N.
    for (std::size_t i = 0; i < N; ++i) a[i] += b[i];
    return a;
}
template <class T, std::size_t N>
std::array<T, N> operator-(std::array<T, N> a, const std::array<T, N>& b) {
    for (std::size_t i = 0; i < N; ++i) a[i] -= b[i];
    return a;
}
template <class T, std::size_t N>
std::array<T, N> operator*(std::array<T, N> a, double w) {
    // Scales every component by one real weight, which is all that the quadrature rules need.
    for (T& v : a) v *= w;
    return a;
}
template <class T, std::size_t N>
std::array<T, N>& operator+=(std::array<T, N>& a, const std::array<T, N>& b) {
    // Builds the sum through operator+ and then assigns it back into a.
    return a = a + b;
}

inline double magnitude(double v) { return std::abs(v); }
inline double magnitude(std::complex<double> v) { return std::abs(v); }
template <class T, std::size_t N>
double magnitude(const std::array<T, N>& a) {
    double m = 0.0;
    // The size of an array of values is the largest size among its components, so one tolerance
    // check covers every integrand at once; an empty array gives 0.
    for (const T& v : a) m = std::max(m, magnitude(v));
    return m;
}

template <class T>
struct QuadratureResult {
    T value;
    double error;
};

// One 7/15 Gauss–Kronrod panel on [a, b]: the Kronrod value and |Kronrod − Gauss|.
template <class T, class F>
QuadratureResult<T> gauss_kronrod_panel(const F& f, double a, double b) {
    // Positive Kronrod abscissae on [-1, 1], largest first, with the centre last; the points at
    // odd indices are also the Gauss nodes.
    static constexpr std::array<double, 8> xk = {
        0.991455371120812639206854697526329, 0.949107912342758524526189684047851, 0.864864423359769072789712788640926,
        0.741531185599394439863864773280788, 0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
        0.207784955007898467600689403773245, 0.000000000000000000000000000000000};
    static constexpr std::array<double, 8> wk = {
        0.022935322010529224963732008058970, 0.063092092629978553290700663189204, 0.104790010322250183839876322541518,
        0.140653259715525918745189590510238, 0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
        0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
    // Gauss weights for the nodes xk[1], xk[3], xk[5], and then for the centre.
    static constexpr std::array<double, 4> wg = {
        0.129484966168869693270611432679082, 0.279705391489276667901467771423780, 0.381830050505118944950369775488975,
        0.417959183673469387755102040816327};
    // Midpoint and half-width map the reference interval [-1, 1] onto [a, b].
    const double c = 0.5 * (a + b), h = 0.5 * (b - a);
    const T fc = f(c);
    T kronrod = fc * wk[7];
    T gauss = fc * wg[3];
    for (int i = 0; i < 7; ++i) {
        // Each symmetric pair of nodes shares one weight, so f is evaluated once per node and the
        // two values are summed.
        const T sum = f(c - h * xk[i]) + f(c + h * xk[i]);
        kronrod += sum * wk[i];
        // i / 2 maps i = 1, 3, 5 to wg[0], wg[1], wg[2].
        if (i % 2 == 1) gauss += sum * wg[i / 2];
    }
    // The factor h turns reference weights into weights for [a, b], so both the value and the
    // error scale with the panel's width.
    return {kronrod * h, magnitude(kronrod - gauss) * h};
}

// ∫ f over [a, b] by recursive bisection until each panel's error estimate is below
// max(abs_tol, rel_tol·|panel|) scaled to its share of the interval.
template <class T, class F>
T adaptive_integral(const F& f, double a, double b, double rel_tol, double abs_tol, int depth = 0) {
    const QuadratureResult<T> whole = gauss_kronrod_panel<T>(f, a, b);
    // Depth 40 stops the recursion and returns the unconverged panel. Otherwise the absolute
    // tolerance halves at each level, so the panels' shares add up to the caller's abs_tol: at
    // depth 2, each of four quarters gets abs_tol/4. The relative tolerance is checked against
    // each panel's own value.
    if (depth >= 40 || whole.error <= std::max(abs_tol, rel_tol * magnitude(whole.value))) return whole.value;
    const double m = 0.5 * (a + b);
    return adaptive_integral<T>(f, a, m, rel_tol, 0.5 * abs_tol, depth + 1) +
           adaptive_integral<T>(f, m, b, rel_tol, 0.5 * abs_tol, depth + 1);
}

}  // namespace sheet::kernel::testing
