#include "engine/solver/solver_iteration.hpp"

#include <cmath>

#include "common/number_text.hpp"

namespace sheet::engine {

float sheet_norm(double sum_of_squares, float DX, float DY, float Sn) {
    return static_cast<float>(std::sqrt(sum_of_squares * DX * DY * Sn));
}

IterateSlots initial_slots(const KernelFilePlan& kernel, float ANORM) {
    IterateSlots slots;
    for (int k = 0; k < 3; ++k) slots[k] = {kernel.slot_x[k], kernel.slot_y[k], -(k + 1), ANORM, ANORM, 1.0f, 0.0f};
    return slots;
}

PassOutcome assess_pass(std::int32_t IT, double residual, double solution, float previous, float DX, float DY,
                        float Sn) {
    PassOutcome p;
    p.IT = IT;
    p.ANORM = sheet_norm(residual * residual, DX, DY, Sn);
    p.SNORM = sheet_norm(solution * solution, DX, DY, Sn);
    if (residual == 0.0) return p;  // the exact solution: EPS = R = 0
    p.EPS = solution > 0.0 ? static_cast<float>(residual / solution) : 1.0f;
    if (!std::isfinite(residual)) p.EPS = p.ANORM;
    p.R = previous / p.ANORM;
    return p;
}

bool converged(float ANORM, float EPS, float EPS0) {
    if (!std::isfinite(ANORM) || !std::isfinite(EPS)) return false;
    return ANORM == 0.0f || std::fabs(EPS) < EPS0;
}

std::string not_converged_line(std::int32_t IT, float EPS, float EPS0) {
    return " <<<  QX_ITER : stopped at IT_MAX after pass " + std::to_string(IT) + " with EPS=" + fmt::short_real(EPS) +
           ", not below EPS0=" + fmt::short_real(EPS0) + "  >>>\n";
}

IterateSlots rotate_slots(const IterateSlots& slots, const PassOutcome& pass) {
    const IterateSlot newest{slots[2].plane_x, slots[2].plane_y, pass.IT, pass.ANORM, pass.SNORM, pass.EPS, pass.R};
    return {newest, slots[0], slots[1]};
}

}  // namespace sheet::engine
