// The misfit and the inversion's rules: the solves on threads give the values of one thread to
// the last bit, the error floors, and the cooling of the trade-off when the target cannot be met.
#include <gtest/gtest.h>

#include <cmath>

#include "invert/inversion.hpp"
#include "invert_models.hpp"

namespace sheet::invert {
namespace {

struct SmallCase {
    SmallCase() {
        core::Model truth = testing::background_model(16, 32, 20.0f);
        testing::add_body(truth, {6, 13}, {10, 18}, 300.0f);
        data = testing::synthetic_data(truth, {3.0f, 30.0f, 300.0f}, testing::station_lattice(truth.grid, 3, 3),
                                       {0.02, 0.01, 1.0});
    }
    core::Model start = testing::background_model(16, 32, 20.0f);
    Region region = Region::rectangle(start.grid, {1, 9}, {16, 24});
    Data data;
};

TEST(InvertMisfit, SolvesOnThreadsGiveTheValuesOfOneThread) {
    const SmallCase c;
    std::vector<double> m = log_conductance(c.region, c.start.S);
    for (std::size_t k = 0; k < m.size(); ++k) m[k] += 0.5 * std::sin(0.7 * static_cast<double>(k));
    const Misfit one(c.start, c.data, c.region, {1e-5f, 200}, 1), three(c.start, c.data, c.region, {1e-5f, 200}, 3);
    const Misfit::Evaluation a = one.evaluate(m, true), b = three.evaluate(m, true);
    EXPECT_EQ(a.chi2, b.chi2);
    EXPECT_EQ(a.gradient, b.gradient);
    EXPECT_EQ(one.usage().kernel_steps, 3);
}

TEST(InvertMisfit, ErrorFloorsRaiseOnlyTheSmallerErrors) {
    PeriodData p{10.0f, {StationData{}}};
    StationData& s = p.stations[0];
    s.Z = {Complex(0.1, 0.0), Complex(3.0, 4.0), Complex(-12.0, 5.0), Complex(0.0, 0.2)};  // |Zxy·Zyx| = 65
    s.Z_error = {0.01, 1.0, 0.0, 0.0};
    s.T_error = {0.05, 0.0};
    Data data{p};
    apply_error_floors(data, 0.1, 0.02);
    const StationData& r = data[0].stations[0];
    const double z = 0.1 * std::sqrt(65.0);
    EXPECT_DOUBLE_EQ(r.Z_error[0], z);
    EXPECT_DOUBLE_EQ(r.Z_error[1], 1.0);
    EXPECT_DOUBLE_EQ(r.Z_error[3], z);
    EXPECT_DOUBLE_EQ(r.T_error[0], 0.05);
    EXPECT_DOUBLE_EQ(r.T_error[1], 0.02);
}

// A target below the noise cannot be met: the stages cool the trade-off by the cooling factor
// and the inversion ends at the stage limit or when a stage no longer lowers the RMS, saying
// that it did not reach the target; its RMS is the last stage's and below the start's.
TEST(InvertCooling, AnUnreachableTargetEndsWithTheTradeOffCooledStageByStage) {
    const SmallCase c;
    const Misfit misfit(c.start, c.data, c.region, {1e-5f, 200}, 2);
    InversionSettings s;
    s.target_rms = 0.05;
    s.max_stages = 3;
    s.evaluations_per_stage = 8;
    s.cooling = 5.0;
    const InversionResult r = invert(misfit, log_conductance(c.region, c.start.S), s);
    EXPECT_FALSE(r.reached_target);
    ASSERT_FALSE(r.history.empty());
    EXPECT_LE(r.history.back().stage, 3);
    for (std::size_t k = 1; k < r.history.size(); ++k) {
        const IterationRecord &a = r.history[k - 1], &b = r.history[k];
        if (a.stage == b.stage)
            EXPECT_EQ(a.tradeoff, b.tradeoff);
        else
            EXPECT_DOUBLE_EQ(a.tradeoff / b.tradeoff, 5.0);
    }
    EXPECT_LT(r.rms, r.history.front().rms);
}

}  // namespace
}  // namespace sheet::invert
