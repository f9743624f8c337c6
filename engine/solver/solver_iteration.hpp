// The bookkeeping of the solver's iterations: the norms of a pass, the convergence estimate EPS,
// the step-ratio test, and the rotation of the three iterate slots of the iteration state record.
// Pure numerics on plain values; the steps themselves are in solver_steps.cpp.
#pragma once
#include <cstdint>

#include "common/work_file.hpp"
#include "common/work_header.hpp"

namespace sheet::engine {

// The norm of a sheet field: sqrt(Σ·DX·DY·S0), the sum Σ of |value|² running over all cells and
// both components.
float sheet_norm(double sum_of_squares, float DX, float DY, float S0);

// The state record written by QX_ITR0: the slots (6, 8, −1), (10, 12, −2), (14, 16, −3), each
// with ANORM = SNORM = ANORM of the initial approximation, EPS = 1 and R = 0.
IterateSlots initial_slots(const KernelFilePlan& kernel, float ANORM);

// The sums of one pass: Δ² = Σ|U' − U|² and N² = Σ|U'|² over all cells and both components.
struct PassSums {
    double delta2 = 0.0;
    double norm2 = 0.0;
};

// What one pass yields, judged against the newest slot before it.
struct PassOutcome {
    std::int32_t IT = 0;
    float ANORM = 0.0f;
    float SNORM = 0.0f;
    float EPS = 0.0f;
    float R = 0.0f;
    bool rejected = false;  // the step-ratio test failed: the pass is repeated
};

// IT = IT_prev + 1, ANORM and SNORM from the sums, R = ANORM_prev/ANORM, and
//   EPS = EPS0 for IT = 0, otherwise (ANORM/SNORM)/(1.0000009536743164 − 1/R),
// in single precision. For IT > 0 the pass is rejected when R lies outside
// 0.0010000000475 ≤ R ≤ 1000 (a negative R counts as below), unless `ratio_tested` is false.
// A pass with ANORM = 0 left the iterate unchanged: it has converged exactly, so EPS = 0,
// R = 0 (the ratio of the steps is undefined) and it is never rejected.
PassOutcome assess_pass(const IterateSlot& newest, PassSums sums, float DX, float DY, float S0, float EPS0,
                        bool ratio_tested);

// The slots after a pass: the new newest slot takes the units of the oldest slot (where the pass
// wrote its iterate) and the pass's values; the newest and the middle slot move down by one.
IterateSlots rotate_slots(const IterateSlots& slots, const PassOutcome& pass);

// Whether another pass follows: while IT < IT_MAX and |EPS| ≥ EPS0, except after a pass that
// converged exactly (ANORM = 0), which ends the iteration whatever EPS0 is.
bool iteration_goes_on(const PassOutcome& pass, int IT_MAX, float EPS0);

}  // namespace sheet::engine
