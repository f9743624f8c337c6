/*
 * Turns a pass's raw residual and iterate norms into the scaled norms, the relative error EPS and
 * the reduction ratio R that the solver reports. converged tests that error against the tolerance.
 * error_amplification bounds how far the true error can exceed EPS.
 */
#include "engine/solve/pass_assessment.hpp"

#include <algorithm>
#include <cmath>

#include "common/number_text.hpp"

namespace sheet::engine {

float sheet_norm(double sum_of_squares, float DX, float DY, float Sn) {
    // The scaling is done in double, and only the root is narrowed to float.
    return static_cast<float>(std::sqrt(sum_of_squares * DX * DY * Sn));
}

PassOutcome assess_pass(std::int32_t IT, double residual, double solution, float previous, float DX, float DY,
                        float Sn) {
    PassOutcome p;
    p.IT = IT;
    p.ANORM = sheet_norm(residual * residual, DX, DY, Sn);
    p.SNORM = sheet_norm(solution * solution, DX, DY, Sn);
    // Returning here means R = previous/ANORM is never computed with ANORM = 0.
    if (residual == 0.0) return p;  // the exact solution: EPS = R = 0
    p.EPS = solution > 0.0 ? static_cast<float>(residual / solution) : 1.0f;
    // A residual that is not finite sets EPS to the non-finite ANORM, which converged then
    // rejects.
    if (!std::isfinite(residual)) p.EPS = p.ANORM;
    p.R = previous / p.ANORM;
    return p;
}

bool converged(float ANORM, float EPS, float EPS0) {
    if (!std::isfinite(ANORM) || !std::isfinite(EPS)) return false;
    return ANORM == 0.0f || std::fabs(EPS) < EPS0;
}

double error_amplification(std::span<const float> R) {
    double rho = 0.0;
    for (const float r : R) rho = std::max(rho, std::fabs(static_cast<double>(r)));
    // Example: ρ = 0.5 gives 2; ρ = 1 gives an infinite result.
    return 1.0 / (1.0 - rho);
}

std::string not_converged_line(std::int32_t IT, float EPS, float EPS0) {
    return " <<<  QX_ITER : stopped at IT_MAX after pass " + std::to_string(IT) + " with EPS=" + fmt::short_real(EPS) +
           ", not below EPS0=" + fmt::short_real(EPS0) + "  >>>\n";
}

}  // namespace sheet::engine
