// `TF_PAIR`: the pair of transfer functions (Tx, Ty) that maps the horizontal magnetic field onto
// a third field component, solved from two polarizations by Cramer's rule in single precision:
// the one copy that the core's responses, the diagram program, the sweep and the export use.
#pragma once
#include <complex>

namespace sheet::core {

using Complex = std::complex<float>;

// n / d by Smith's algorithm in single precision: the larger part of d is divided out first, so
// neither |d|² nor the partial products leave the float range for fields far from unit size
// (dipole runs give magnetic fields of 1e-15 A/m and less). d must not be zero.
Complex divide(Complex n, Complex d);

// A singular pair carries Tx = Ty = 0 and singular = true, so a report prints a marker, never NaN.
struct TransferPair {
    Complex tx;
    Complex ty;
    bool singular = false;
};

// Solves F(k) = Tx·Hx(k) + Ty·Hy(k), k = 1, 2:
//     Den = Hx1·Hy2 − Hx2·Hy1,  Tx = (F1·Hy2 − F2·Hy1) / Den,  Ty = (Hx1·F2 − Hx2·F1) / Den,
// in single precision. The pair is singular when the two horizontal fields are parallel to within
// single-precision rounding (|Den| no larger than the rounding noise of its two products, zero
// included) or when a quotient leaves the float range.
TransferPair TF_PAIR(Complex f1, Complex hx1, Complex hy1, Complex f2, Complex hx2, Complex hy2);

namespace detail {

// |Den| ≤ kSingularDen·(|Hx1·Hy2| + |Hx2·Hy1|) counts as a zero denominator: a few float
// roundings of the two products, so no significant digit of Den is left.
inline constexpr float kSingularDen = 16.0F * 1.1920929e-07F;

}  // namespace detail
}  // namespace sheet::core
