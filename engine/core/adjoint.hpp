// The gradient of a real function of a solve's fields with respect to the sheet conductance of
// every cell, by the adjoint state: one solve of the transposed system on the same operator,
// whatever the number of cells.
//
// The solve's unknown U obeys A·U = χ0 with A = I − 𝒦R, R = (S − Snorm)/(S + Snorm) and
// χ0 = (I + 𝒦)(w·E0), w = 1 − Sn/S; the fields are E = U/q + E0·Sn/S (q = 1 + S/Snorm) at the
// sheet and H = H0 ± 𝒯J at the receiver level, J = (1 − Sn/S)·Snorm·E0 + Snorm·R·U. The electric
// operator 𝒦 is symmetric: its kernel tensor is symmetric (K_xy = K_yx) and even in the offset,
// so the transposed system is Aᵀ = I − R𝒦. The magnetic operator 𝒯 is not; its transpose is the
// convolution with the transposed kernels reversed in the offset, applied as a reversal of the
// grid, the convolution with the kernels of 𝒯's columns, and a reversal back.
#pragma once
#include <complex>
#include <span>
#include <vector>

#include "engine/core/solve.hpp"

namespace sheet::core {

// The derivatives ∂φ/∂F of a real function φ of the fields F of one solve, grid arrays (NX·NY
// values, y fastest): dφ = 2·Re Σ ∂φ/∂F·dF over the cells and the five fields. An empty array
// stands for zeros.
struct FieldWeights {
    GridValues Ex, Ey, Hx, Hy, Hz;
};

// The system the adjoint solves: the transposed one, or, for tests that must show a gradient
// check failing, the untransposed one or the transposed one with its solution's sign turned.
enum class AdjointSystem { transposed, untransposed_for_tests, negated_for_tests };

struct ConductanceGradient {
    std::vector<double> dS;  // ∂φ/∂S of each cell, 1/S, grid order
    // The adjoint iteration, as Fields reports the forward one.
    int passes = 0;
    float error = 0.0f;
    bool converged = false;
};

// The gradient of φ for the fields `fields` that solve(op, model, ...) returned, given φ's
// derivatives `weights`: one solve of the transposed system to `controls`, on the operator's
// threads. Throws core::Error as solve does, and for fields or weights of another grid.
ConductanceGradient conductance_gradient(const Operator& op, const Model& model, const Fields& fields,
                                         const FieldWeights& weights, const Controls& controls = {},
                                         AdjointSystem system = AdjointSystem::transposed);

// The system operator of the solve of `model` on `op` applied to v: (I − 𝒦R)·v, or with
// `transposed` the transposed operator as the adjoint applies it. v and the result hold the x
// component's NX·NY values, then the y component's, each in grid order.
std::vector<std::complex<float>> apply_system(const Operator& op, const Model& model,
                                              std::span<const std::complex<float>> v, bool transposed);

}  // namespace sheet::core
