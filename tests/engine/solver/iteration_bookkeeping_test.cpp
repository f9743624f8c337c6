// The bookkeeping of a pass: the norms, EPS and R, convergence, the line of a run stopped at
// IT_MAX and the rotation of the slots.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/solver/solver_iteration.hpp"

namespace sheet::engine {
namespace {

constexpr float kDX = 2.0f, kDY = 8.0f, kSn = 4.0f;  // DX·DY·Sn = 64: a norm is 8·(residual)

TEST(PassAssessment, NormsEpsAndRatio) {
    struct Case {
        const char* what;
        double residual, rhs;
        float previous;
        float ANORM, SNORM, EPS, R;
    };
    const Case cases[] = {
        {"first pass from zero: the residual is χ0", 2.0, 2.0, 16.0f, 16.0f, 16.0f, 1.0f, 1.0f},
        {"reduced tenfold", 0.2, 2.0, 16.0f, 1.6f, 16.0f, 0.1f, 10.0f},
        {"grown", 4.0, 2.0, 16.0f, 32.0f, 16.0f, 2.0f, 0.5f},
        {"exact solution: EPS = R = 0", 0.0, 2.0, 16.0f, 0.0f, 16.0f, 0.0f, 0.0f},
        {"χ0 = 0 and a zero iterate", 0.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"χ0 = 0 and an iterate that is not", 1.0, 0.0, 16.0f, 8.0f, 0.0f, 1.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PassOutcome p = assess_pass(7, c.residual, c.rhs, c.previous, kDX, kDY, kSn);
        EXPECT_EQ(p.IT, 7);
        EXPECT_FLOAT_EQ(p.ANORM, c.ANORM);
        EXPECT_FLOAT_EQ(p.SNORM, c.SNORM);
        EXPECT_FLOAT_EQ(p.EPS, c.EPS);
        EXPECT_FLOAT_EQ(p.R, c.R);
    }
}

// A norm that is not finite is never convergence: once such an EPS compared as "not above
// EPS0" and ended a diverging run as converged.
TEST(PassAssessment, ConvergenceNeedsAFiniteSmallEps) {
    struct Case {
        const char* what;
        float ANORM, EPS, EPS0;
        bool converged;
    };
    const Case cases[] = {
        {"EPS below EPS0", 1.0f, 0.5e-4f, 1e-4f, true},
        {"EPS at EPS0", 1.0f, 1e-4f, 1e-4f, false},
        {"exact solution, even with EPS0 = 0", 0.0f, 0.0f, 0.0f, true},
        {"EPS0 = 0 otherwise never", 1e-30f, 1e-30f, 0.0f, false},
        {"EPS not a number", 1.0f, NAN, 1e-4f, false},
        {"ANORM not a number", NAN, 0.0f, 1e-4f, false},
        {"infinite ANORM", INFINITY, 0.0f, 1e-4f, false},
        {"EPS of −0 from an infinite norm", INFINITY, -0.0f, 1e-4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(converged(c.ANORM, c.EPS, c.EPS0), c.converged);
    }
    const PassOutcome infinite = assess_pass(3, INFINITY, 2.0, 1.0f, kDX, kDY, kSn);
    EXPECT_FALSE(converged(infinite, 1e-4f));
    EXPECT_FALSE(std::isfinite(infinite.EPS));
}

TEST(PassAssessment, TheLineOfARunStoppedAtItMax) {
    EXPECT_EQ(not_converged_line(40, 0.00123f, 1e-4f),
              " <<<  QX_ITER : stopped at IT_MAX after pass 40 with EPS=0.00123, not below EPS0=0.0001  >>>\n");
}

TEST(IterateSlots, InitialSlotsAndRotation) {
    const KernelFilePlan k;
    const IterateSlots start = initial_slots(k, 3.5f);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(start[s].plane_x, 6 + 4 * s);
        EXPECT_EQ(start[s].plane_y, 8 + 4 * s);
        EXPECT_EQ(start[s].iteration, -(s + 1));
        EXPECT_EQ(start[s].ANORM, 3.5f);
        EXPECT_EQ(start[s].SNORM, 3.5f);
        EXPECT_EQ(start[s].EPS, 1.0f);
        EXPECT_EQ(start[s].R, 0.0f);
    }
    PassOutcome p;
    p.IT = 0;
    p.ANORM = 1.0f;
    p.SNORM = 2.0f;
    p.EPS = 3.0f;
    p.R = 4.0f;
    IterateSlots slots = rotate_slots(start, p);
    EXPECT_EQ(slots[0].plane_x, 14);
    EXPECT_EQ(slots[0].plane_y, 16);
    EXPECT_EQ(slots[0].iteration, 0);
    EXPECT_EQ(slots[0].R, 4.0f);
    EXPECT_EQ(slots[1].plane_x, 6);
    EXPECT_EQ(slots[2].plane_x, 10);
    // Every pass writes into the slot not read by the pass and kept longest.
    for (int pass = 1; pass <= 3; ++pass) slots = rotate_slots(slots, p);
    EXPECT_EQ(slots[0].plane_x, 14);
    EXPECT_EQ(slots[1].plane_x, 6);
}

}  // namespace
}  // namespace sheet::engine
