// A synthetic recovery: the data of a conductive body in a uniform sheet, with noise of their
// errors (2 % for Z), are fitted from a uniform start to the target RMS, and the recovered log S
// correlates with the true one over the region.
#include <gtest/gtest.h>

#include <cmath>

#include "invert/inversion.hpp"
#include "invert_models.hpp"

namespace sheet::invert {
namespace {

TEST(InvertRecovery, ABodyIsRecoveredToTheTargetRms) {
    core::Model truth = testing::background_model(32, 32, 20.0f);
    testing::add_body(truth, {12, 10}, {21, 14}, 300.0f);
    const std::vector<StationData> stations = testing::station_lattice(truth.grid, 7, 7);
    // Z and T with Gaussian noise of their errors, 2 % of sqrt(|Zxy·Zyx|) and 0.01.
    const Data data = testing::synthetic_data(truth, {1.0f, 10.0f, 100.0f, 1000.0f}, stations, {0.02, 0.01, 1.0});
    const core::Model start = testing::background_model(32, 32, 20.0f);
    const Region region = Region::rectangle(start.grid, {5, 5}, {28, 28});
    const Misfit misfit(start, data, region, {1e-5f, 200}, 2);
    InversionSettings settings;
    settings.target_rms = 1.1;
    settings.SMIN = 1.0;
    settings.SMAX = 3000.0;
    const InversionResult r = invert(misfit, log_conductance(region, start.S), settings);
    EXPECT_TRUE(r.reached_target) << "RMS " << r.rms;
    const std::vector<double> true_m = log_conductance(region, truth.S);
    EXPECT_GT(testing::correlation(r.m, true_m), 0.8);  // measured: 0.96
    // The conductance the body adds to the background, integrated over the region: smoothing
    // spreads it and lowers it (measured: 69 % of the true one), but it must be found.
    const double found = testing::integrated_anomaly(r.m, 20.0),
                 true_anomaly = testing::integrated_anomaly(true_m, 20.0);
    EXPECT_GT(found, 0.5 * true_anomaly);
    EXPECT_LT(found, 1.25 * true_anomaly);
}

}  // namespace
}  // namespace sheet::invert
