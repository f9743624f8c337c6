// Restarted GMRES for the solver's equation (I − 𝒦R)·U = χ0, on complex vectors held in single
// precision with their scalars (inner products, the Hessenberg matrix, the rotations) in double
// precision. Pure numerics: the operator is a callback, so the method is tested on small dense
// matrices as well as run on the sheet's operator.
#pragma once
#include <complex>
#include <cstddef>
#include <functional>
#include <vector>

namespace sheet::engine {

// A complex vector: the real parts and the imaginary parts apart, as the grid planes are.
struct KrylovVector {
    explicit KrylovVector(std::size_t n = 0) : re(n), im(n) {}
    std::size_t size() const { return re.size(); }
    std::vector<float> re, im;
};

// Σ conj(a)·b, summed in double precision.
std::complex<double> inner_product(const KrylovVector& a, const KrylovVector& b);
// sqrt(Σ|a|²) in double precision.
double norm(const KrylovVector& a);
// r := b − r, where r held A·x: the residual of x from the product.
void residual_from_product(const KrylovVector& b, KrylovVector& r);

// y := A·v.
using LinearOperator = std::function<void(const KrylovVector& v, KrylovVector& y)>;

// What a cycle reports after each application of A: the norms that the residual and x would
// have if the cycle ended there (the residual's the least-squares estimate, exact in exact
// arithmetic; x's exact for an orthonormal basis). The callback returns whether the cycle goes on.
struct CycleEstimate {
    double residual = 0.0;
    double solution = 0.0;
};
using CycleStep = std::function<bool(const CycleEstimate&)>;

// GMRES(m): the Krylov basis of a cycle is kept between cycles, so that a run allocates it once.
class Gmres {
public:
    // Vectors of n complex values, cycles of at most m Krylov vectors (m ≥ 1).
    Gmres(std::size_t n, int m);

    // One cycle from x, whose residual r = b − A·x the caller has formed (r ≠ 0). Builds at
    // most m Krylov vectors by modified Gram–Schmidt, one application of A each, calling `step`
    // after each; stops early when `step` says so or the Krylov space holds the solution. Then
    // x := x + V·y with the least-squares y. Returns the number of applications of A.
    int cycle(const LinearOperator& A, KrylovVector& x, const KrylovVector& r, const CycleStep& step);

private:
    int m_;
    std::vector<KrylovVector> basis_;  // V_0 … V_m
};

}  // namespace sheet::engine
