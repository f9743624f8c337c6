// The magnetic-dipole step on a work file: the filter tables of a run restarted at step 1, and the
// dipole list as model input leaves it (one moment per cell).
#include <gtest/gtest.h>

#include "mdip_step_fixture.hpp"

namespace sheet::engine::testing {
namespace {

using cf = std::complex<float>;

bool same(const StepRecords& a, const StepRecords& b) {
    const auto eq = [](const Plane& p, const Plane& q) { return p.re == q.re && p.im == q.im; };
    return eq(a.ex, b.ex) && eq(a.ey, b.ey) && eq(a.hx, b.hx) && eq(a.hy, b.hy) && eq(a.hz, b.hz);
}

// 16 × 32 cells (NXY = 512) of 50 m.
StepModel small() {
    StepModel s;
    s.NX = 16;
    s.NY = 32;
    s.DX = s.DY = 50.0f;
    s.ZRECV = 0.0f;
    return s;
}

// Without a kernel step in the program run (NBSTEP = 1) the step builds the filter tables itself
// and leaves them in the run; with tables there it gives the same records.
TEST_F(MdipStepTest, BuildsTheFilterTablesWhenTheRunHasNone) {
    const std::vector<DeckDipole> deck{{5, 20, -40.0f, {cf{1.0e3f}, cf{}, cf{0.0f, 2.0e3f}}}};
    const StepRecords restarted = run_step(small(), deck, false);
    const StepRecords fresh = run_step(small(), deck, true);
    EXPECT_TRUE(restarted.filters_after);
    EXPECT_TRUE(same(restarted, fresh));
    EXPECT_NE(restarted.ex.re, std::vector<float>(512, 0.0f));
}

// Model input keeps the later of two dipoles in one cell (its moment replaces the earlier one in
// the planes); the step then sees that dipole alone, at its own level: neither the earlier level
// nor a second copy of the moment enters the fields.
TEST_F(MdipStepTest, ADipoleReplacedInItsCellByALaterOneIsLeftOut) {
    const DeckDipole other{12, 3, -60.0f, {cf{}, cf{4.0e3f}, cf{}}};
    const DeckDipole earlier{5, 20, -40.0f, {cf{1.0e3f}, cf{}, cf{}}};
    const DeckDipole later{5, 20, -90.0f, {cf{}, cf{}, cf{3.0e3f}}};
    EXPECT_TRUE(same(run_step(small(), {earlier, other, later}, true), run_step(small(), {other, later}, true)));
}

}  // namespace
}  // namespace sheet::engine::testing
