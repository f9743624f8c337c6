// The adjoint gradient of the misfit against central differences of the misfit: in random
// directions and for single cells, on a small model with two periods and nine stations with Z
// and T. The same check must fail for an adjoint whose system is not transposed or whose sign is
// turned, or it would prove nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "invert_models.hpp"

namespace sheet::invert {
namespace {

// The model of the evaluation: a 16 x 16 grid of 20 S, every cell in the region; the data are
// those of a body of 300 S, the gradient is taken at a random model of 5 .. 100 S.
struct GradientCase {
    GradientCase()
        : misfit(testing::background_model(16, 16, 20.0f), data(),
                 Region::rectangle({16, 16, 2000.0f, 2000.0f}, {1, 1}, {16, 16}), kTight, 2) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> u(std::log(5.0), std::log(100.0));
        m.resize(misfit.region().size());
        for (double& v : m) v = u(rng);
    }
    static Data data() {
        core::Model truth = testing::background_model(16, 16, 20.0f);
        testing::add_body(truth, {6, 5}, {10, 10}, 300.0f);
        return testing::synthetic_data(truth, {3.0f, 100.0f}, testing::station_lattice(truth.grid, 3, 3), {});
    }
    // The iteration converged to EPS0 = 1e-7, near the single-precision floor of the fields.
    static constexpr core::Controls kTight{1e-7f, 400};
    Misfit misfit;
    std::vector<double> m;
};

// The central difference of χ² along `d` with the step h.
double difference(const Misfit& misfit, const std::vector<double>& m, const std::vector<double>& d, double h) {
    std::vector<double> plus = m, minus = m;
    for (std::size_t k = 0; k < m.size(); ++k) {
        plus[k] += h * d[k];
        minus[k] -= h * d[k];
    }
    return (misfit.evaluate(plus, false).chi2 - misfit.evaluate(minus, false).chi2) / (2.0 * h);
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) s += a[k] * b[k];
    return s;
}

// The largest relative disagreement of the adjoint's derivatives with central differences over
// 5 random directions and 10 single cells of the region. A step of 1e-2 in log S keeps the
// truncation error (h²) near 1e-4 while the difference of two misfits, each good to ~1e-6
// relative in single precision, stays far above its rounding.
double worst_disagreement(const GradientCase& c, core::AdjointSystem system) {
    const Misfit::Evaluation e = c.misfit.evaluate(c.m, true, system);
    std::mt19937 rng(5);
    std::normal_distribution<double> n;
    std::vector<std::vector<double>> directions;
    for (int k = 0; k < 5; ++k) {
        std::vector<double> d(c.m.size());
        for (double& v : d) v = n(rng);
        directions.push_back(d);
    }
    std::uniform_int_distribution<std::size_t> cell(0, c.m.size() - 1);
    for (int k = 0; k < 10; ++k) {
        std::vector<double> d(c.m.size(), 0.0);
        d[cell(rng)] = 1.0;
        directions.push_back(d);
    }
    // Each derivative is compared relative to the largest single-cell derivative, so that a cell
    // whose derivative is nearly zero is not judged on rounding alone.
    double scale = 0.0;
    for (const double g : e.gradient) scale = std::max(scale, std::abs(g));
    double worst = 0.0;
    for (const auto& d : directions) {
        const double adjoint = dot(e.gradient, d), fd = difference(c.misfit, c.m, d, 1e-2);
        worst = std::max(worst, std::abs(adjoint - fd) / std::max(std::abs(fd), 0.05 * scale));
    }
    return worst;
}

TEST(InvertGradient, TheAdjointGradientAgreesWithCentralDifferences) {
    const GradientCase c;
    // Measured: 2.3e-4; a broken adjoint is off by 1 or more.
    EXPECT_LT(worst_disagreement(c, core::AdjointSystem::transposed), 2e-3);
}

TEST(InvertGradient, ABrokenAdjointFailsTheCheck) {
    const GradientCase c;
    for (const core::AdjointSystem broken :
         {core::AdjointSystem::untransposed_for_tests, core::AdjointSystem::negated_for_tests})
        EXPECT_GT(worst_disagreement(c, broken), 0.1) << static_cast<int>(broken);
}

}  // namespace
}  // namespace sheet::invert
