// The bookkeeping of the solver's passes: the norms of a pass, the error estimate EPS and the
// convergence test. Pure numerics on plain values.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace sheet::engine {

// The norm of a sheet field: sqrt(Σ·DX·DY·Sn), the sum Σ of |value|² running over all cells and
// both components, Sn being the normal conductance (the solver's reference).
float sheet_norm(double sum_of_squares, float DX, float DY, float Sn);

// What one pass yields.
struct PassOutcome {
    std::int32_t IT = 0;
    float ANORM = 0.0f;  // the norm of the residual χ0 − (I − 𝒦R)·U
    float SNORM = 0.0f;  // the norm of the iterate U
    float EPS = 0.0f;    // ANORM/SNORM
    float R = 0.0f;      // ANORM of the pass before / ANORM: the pass's reduction of the residual
};

// The pass IT with the residual norm `residual` and the norm `solution` of the iterate (both
// sqrt(Σ|value|²)), after a pass whose ANORM was `previous`. EPS = ANORM/SNORM, the residual
// relative to the iterate: as |𝒦R| < 1, |I − 𝒦R| < 2, and EPS is within a factor 2 of the
// relative change of the equation that U solves exactly (its normwise backward error). A zero
// residual gives EPS = 0 and R = 0; a zero iterate with a residual EPS = 1. R = previous/ANORM.
// A residual that is not finite gives an ANORM and an EPS that are not finite either.
PassOutcome assess_pass(std::int32_t IT, double residual, double solution, float previous, float DX, float DY,
                        float Sn);

// Whether the pass has converged: a zero residual, or a finite |EPS| below EPS0. A norm that is
// not finite never counts as convergence.
bool converged(float ANORM, float EPS, float EPS0);
inline bool converged(const PassOutcome& pass, float EPS0) { return converged(pass.ANORM, pass.EPS, EPS0); }

// How much larger than EPS the relative error of the iterate can be: for (I − 𝒦R)·U = χ0 with
// |𝒦| ≤ 1, |U − U_exact| ≤ |(I − 𝒦R)⁻¹|·ANORM ≤ ANORM/(1 − ρ), ρ the largest |R| of the cells, so
// |U − U_exact|/|U| ≤ EPS/(1 − ρ). With S above the reference 1/(1 − ρ) = (S + Snorm)/(2·Snorm):
// 80 for 3200 S against 20 S, and so also for 0.125 S against 20 S. Infinite when some |R| is 1.
double error_amplification(std::span<const float> R);

// The line of the screen and the report for an iteration that stopped at IT_MAX after pass IT
// with EPS not below EPS0.
std::string not_converged_line(std::int32_t IT, float EPS, float EPS0);

}  // namespace sheet::engine
