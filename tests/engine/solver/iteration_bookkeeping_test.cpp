// The bookkeeping of a pass: EPS, the step ratio and its test, exact convergence, the end of the
// iteration and the rotation of the slots.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/solver/solver_iteration.hpp"

namespace sheet::engine {
namespace {

constexpr float kDX = 2.0f, kDY = 8.0f, kS0 = 4.0f;  // DX·DY·S0 = 64: a norm is 8·sqrt(Σ)

// The sums that give the norms ANORM and SNORM.
PassSums sums_for(double ANORM, double SNORM) { return {ANORM * ANORM / 64.0, SNORM * SNORM / 64.0}; }

IterateSlot newest(int IT, float ANORM) { return {6, 8, IT, ANORM, 1.0f, 1.0f, 1.0f}; }

struct PassCase {
    const char* what;
    int previous_it;
    float previous_anorm;
    double ANORM, SNORM;
    double R;    // expected
    double EPS;  // expected
    bool rejected;
};

// EPS = (ANORM/SNORM)/(1 + 2^-20 − 1/R), R = ANORM_prev/ANORM.
double eps(double ANORM, double SNORM, double R) { return (ANORM / SNORM) / (1.0 + std::ldexp(1.0, -20) - 1.0 / R); }

TEST(PassAssessment, EpsRatioAndStepTest) {
    const float EPS0 = 1e-4f;
    const PassCase cases[] = {
        {"first pass: EPS0, never rejected", -1, 5.0f, 5.0, 10.0, 1.0, EPS0, false},
        {"first pass with a wild ratio", -1, 1e6f, 1.0, 10.0, 1e6, EPS0, false},
        {"converging by half", 3, 2.0f, 1.0, 10.0, 2.0, eps(1.0, 10.0, 2.0), false},
        {"unchanged step: R = 1, EPS large", 3, 1.0f, 1.0, 10.0, 1.0, eps(1.0, 10.0, 1.0), false},
        {"diverging: negative EPS", 3, 1.0f, 2.0, 10.0, 0.5, eps(2.0, 10.0, 0.5), false},
        {"R = 1000 is accepted", 3, 1000.0f, 1.0, 10.0, 1000.0, eps(1.0, 10.0, 1000.0), false},
        {"R above 1000 is rejected", 3, 1500.0f, 1.0, 10.0, 1500.0, eps(1.0, 10.0, 1500.0), true},
        {"R = 0.001 is accepted", 3, 0.001f, 1.0, 10.0, 0.001, eps(1.0, 10.0, 0.001), false},
        {"R below 0.001 is rejected", 3, 0.0005f, 1.0, 10.0, 0.0005, eps(1.0, 10.0, 0.0005), true},
        {"a negative R counts as below", 3, -2.0f, 1.0, 10.0, -2.0, eps(1.0, 10.0, -2.0), true},
        {"unchanged iterate: converged, EPS = 0", 3, 2.0f, 0.0, 10.0, 0.0, 0.0, false},
        {"unchanged zero iterate on the first pass", -1, 0.0f, 0.0, 0.0, 0.0, 0.0, false},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PassOutcome p =
            assess_pass(newest(c.previous_it, c.previous_anorm), sums_for(c.ANORM, c.SNORM), kDX, kDY, kS0, EPS0, true);
        EXPECT_EQ(p.IT, c.previous_it + 1);
        EXPECT_FLOAT_EQ(p.ANORM, static_cast<float>(c.ANORM));
        EXPECT_FLOAT_EQ(p.SNORM, static_cast<float>(c.SNORM));
        EXPECT_FLOAT_EQ(p.R, static_cast<float>(c.R));
        EXPECT_NEAR(p.EPS, c.EPS, 1e-5 * std::abs(c.EPS));
        EXPECT_EQ(p.rejected, c.rejected);
    }
}

TEST(PassAssessment, ARepeatedPassIsNotTestedAgain) {
    const PassOutcome p = assess_pass(newest(3, 1500.0f), sums_for(1.0, 10.0), kDX, kDY, kS0, 1e-4f, false);
    EXPECT_FALSE(p.rejected);
    // Norms that are not finite cannot make the repeated pass loop either.
    const PassOutcome q = assess_pass(newest(3, INFINITY), {INFINITY, INFINITY}, kDX, kDY, kS0, 1e-4f, false);
    EXPECT_FALSE(q.rejected);
}

TEST(IterationEnd, LimitThresholdAndExactConvergence) {
    struct Case {
        const char* what;
        int IT;
        float ANORM, EPS;
        int IT_MAX;
        float EPS0;
        bool goes_on;
    };
    const Case cases[] = {
        {"below the limit, not converged", 0, 1.0f, 1e-4f, 40, 1e-4f, true},
        {"|EPS| below EPS0", 5, 1.0f, -0.5e-4f, 40, 1e-4f, false},
        {"a negative EPS counts by its size", 5, 1.0f, -2e-4f, 40, 1e-4f, true},
        {"limit reached", 40, 1.0f, 1.0f, 40, 1e-4f, false},
        {"IT_MAX = 0 after the first pass", 0, 1.0f, 1.0f, 0, 1e-4f, false},
        {"exact convergence, even with EPS0 = 0", 1, 0.0f, 0.0f, 40, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassOutcome p;
        p.IT = c.IT;
        p.ANORM = c.ANORM;
        p.EPS = c.EPS;
        EXPECT_EQ(iteration_goes_on(p, c.IT_MAX, c.EPS0), c.goes_on);
    }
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
