/*
 * Checks the FFT plan's scratch needs and check_fft_scratch. The plan asks the caller for no
 * scratch. The check accepts sizes that fit the NX·NY grid and throws FatalError with the framed
 * message when they do not.
 */
#include <gtest/gtest.h>

#include "common/errors.hpp"
#include "engine/fft/fft_plan.hpp"

namespace sheet::fft {
namespace {

TEST(FftScratch, ThisTransformNeedsNoCallerScratch) {
    const FftPlan plan({16, 32}, PlanRigour::Estimate);
    const FftScratchSizes sizes = plan.scratch_sizes();
    EXPECT_EQ(sizes.c1, 0);
    EXPECT_EQ(sizes.c2, 0);
    EXPECT_EQ(sizes.c3, 0);
}

TEST(FftScratch, CheckKeepsTheSizesThatFitAndStopsOtherwise) {
    struct Case {
        GridShape shape;
        FftScratchSizes sizes;
        bool fits;
        int s1;
    };
    // For 16 × 32, NXY is 512. A zero c1 becomes s1 = 16 + 32 = 48. With c1 = 100, c1 + c2 = 100 +
    // 412 = 512 still fits, but 413 gives 513. For 512 × 1, NX + NY = 513 exceeds 512 even with
    // all sizes zero.
    const Case cases[] = {
        {{16, 32}, {0, 0, 0}, true, 48},  // s1 = NX + NY
        {{2, 256}, {0, 0, 0}, true, 258},
        {{16, 32}, {100, 412, 512}, true, 100},  // s1 + s2 = NXY and s3 = NXY still fit
        {{16, 32}, {100, 413, 0}, false, 0},
        {{16, 32}, {0, 0, 513}, false, 0},
        {{512, 1}, {0, 0, 0}, false, 0},  // NX + NY = NXY + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape.nx << " x " << c.shape.ny);
        if (c.fits) {
            const FftScratchCheck s = check_fft_scratch(c.shape, c.sizes);
            EXPECT_EQ(s.s1, c.s1);
            EXPECT_EQ(s.s2, c.sizes.c2);
            EXPECT_EQ(s.s3, c.sizes.c3);
        } else {
            try {
                check_fft_scratch(c.shape, c.sizes);
                // Reached only when the check returned instead of throwing.
                ADD_FAILURE() << "no FatalError";
            } catch (const FatalError& e) {
                EXPECT_EQ(e.message(), "<<<  The  FFT  work arrays cannot be allocated  >>>");
            }
        }
    }
}

}  // namespace
}  // namespace sheet::fft
