#include "engine/solver/solver_iteration.hpp"

#include <cmath>

namespace sheet::engine {

namespace {

constexpr float kOnePlusUlp = 1.0000009536743164f;  // 1 + 2^-20
constexpr float kSmallestRatio = 0.0010000000475f;  // 0.001 in single precision
constexpr float kLargestRatio = 1000.0f;

}  // namespace

float sheet_norm(double sum_of_squares, float DX, float DY, float S0) {
    return static_cast<float>(std::sqrt(sum_of_squares * DX * DY * S0));
}

IterateSlots initial_slots(const KernelFilePlan& kernel, float ANORM) {
    IterateSlots slots;
    for (int k = 0; k < 3; ++k) slots[k] = {kernel.slot_x[k], kernel.slot_y[k], -(k + 1), ANORM, ANORM, 1.0f, 0.0f};
    return slots;
}

PassOutcome assess_pass(const IterateSlot& newest, PassSums sums, float DX, float DY, float S0, float EPS0,
                        bool ratio_tested) {
    PassOutcome p;
    p.IT = newest.iteration + 1;
    p.ANORM = sheet_norm(sums.delta2, DX, DY, S0);
    p.SNORM = sheet_norm(sums.norm2, DX, DY, S0);
    // Without a change of the iterate, R and EPS would be 0/0 or x/0, and the step-ratio test
    // would reject the pass again and again: an unchanged iterate is the exact solution.
    if (p.ANORM == 0.0f) return p;
    p.R = newest.ANORM / p.ANORM;
    p.EPS = p.IT == 0 ? EPS0 : (p.ANORM / p.SNORM) / (kOnePlusUlp - 1.0f / p.R);
    p.rejected = ratio_tested && p.IT > 0 && !(p.R >= kSmallestRatio && p.R <= kLargestRatio);
    return p;
}

IterateSlots rotate_slots(const IterateSlots& slots, const PassOutcome& pass) {
    const IterateSlot newest{slots[2].plane_x, slots[2].plane_y, pass.IT, pass.ANORM, pass.SNORM, pass.EPS, pass.R};
    return {newest, slots[0], slots[1]};
}

bool iteration_goes_on(const PassOutcome& pass, int IT_MAX, float EPS0) {
    return pass.ANORM != 0.0f && pass.IT < IT_MAX && std::fabs(pass.EPS) >= EPS0;
}

}  // namespace sheet::engine
