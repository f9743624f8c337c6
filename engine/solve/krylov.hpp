// Restarted GMRES for the solver's equation (I − 𝒦R)·U = χ0, on complex vectors held in single
// precision with their scalars (inner products, the Hessenberg matrix, the rotations) in double
// precision. Pure numerics: the operator is a callback, so the method is tested on small dense
// matrices as well as run on the sheet's operator.
#pragma once
#include <complex>
#include <cstddef>
#include <cstdint>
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

// The restart length of the solver's GMRES: the Krylov vectors of a cycle. Grids of up to 65,536
// cells take cycles of 30 (on the ocean model, 3000 S next to 1 S, cycles of 30 need 80 passes to
// EPS0 = 1e-6, cycles of 15 need 95, of 11 116, of 7 176). A larger grid takes the longest cycle
// of at most 30 whose basis, restart + 1 vectors of kKrylovBytesPerCell bytes a cell, fits
// kKrylovBasisBudget (768 MiB): 30 up to 1,623,601 cells (1024 × 1024 and below), 11 at
// 2048 × 2048, which keeps that grid's solve within 2 GB.
inline constexpr int kGmresRestart = 30;
inline constexpr std::uint64_t kKrylovBytesPerCell = 16;  // 2 components of one complex value in single precision
inline constexpr std::uint64_t kKrylovBasisBudget = std::uint64_t{768} << 20;
int gmres_restart(std::uint64_t cells);

// GMRES(m): the Krylov basis of a cycle is kept between cycles, so that a run allocates it once,
// and grows as a cycle needs it: an iteration that converges within its first cycle of k passes
// holds k + 1 vectors, not m + 1.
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
