// The layered-section recursion against a textbook admittance recursion (tanh form), its
// λ-derivatives against central differences, and its complex helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/hankel/layer_recur.hpp"

namespace sheet::hankel {
namespace {

using cd = std::complex<double>;

// Sigma and dz are stored 0-based, so the entry for layer i is at index i − 1; n() gives N, one
// less than the entry count. For example, "two layers" has three entries, so N = 2.
struct Section {
    const char* name;
    std::vector<double> sigma;  // SIGMA(1 … N+1)
    std::vector<double> dz;     // DZ(1 … N+1)
    int n() const { return static_cast<int>(sigma.size()) - 1; }
};

// The table is a function-local static, built once and shared by every test.
// ThickLayerHidesWhatLiesBelow picks "thick conductor" by its position 4, so new sections must go
// after it.
const std::vector<Section>& sections() {
    static const std::vector<Section> all = {
        {"half-space", {0.0, 0.05}, {0.0, 0.0}},
        {"two layers", {0.0, 0.01, 1.0}, {0.0, 800.0, 0.0}},
        {"four contrasts", {0.0, 1.0, 0.001, 0.1, 3.0}, {0.0, 150.0, 4000.0, 700.0, 0.0}},
        {"conductive top", {0.2, 0.004, 0.3, 0.004}, {0.0, 60.0, 2500.0, 0.0}},
        {"thick conductor", {0.0, 5.0, 0.01}, {0.0, 2e5, 0.0}},
    };
    return all;
}

// Wavenumber 0 is included on purpose: an air layer then has η = 0 and a TE admittance of 0.
constexpr double kPeriods[] = {0.01, 1.0, 300.0};
constexpr double kWavenumbers[] = {0.0, 3e-5, 2e-3, 0.5};

// This is p = −iωμ0 with ω = 2π/T and μ0 = 4e-7·π. For T = 1 it is about −i·7.9e-6.
cd recursion_factor(double period) { return cd(0.0, -2.0 * std::numbers::pi / period * 4e-7 * std::numbers::pi); }

// This is the principal root of λ² + pσ. A layer with σ = 0 returns λ directly, so at λ = 0 it
// gives exactly 0.
cd vertical_wavenumber(double sigma, cd p, double lambda) {
    return sigma == 0.0 ? cd(lambda) : std::sqrt(lambda * lambda + p * sigma);
}

// Mode 1 (TE) uses η and mode 2 (TM) uses σ/η. Air gives 0 in TM, which avoids dividing by an η
// that is 0 at λ = 0.
cd intrinsic_admittance(int mode, double sigma, cd eta) {
    if (mode == 1) return eta;
    return sigma == 0.0 ? cd(0.0) : sigma / eta;
}

// Textbook recursion: the admittance seen from each boundary toward the starting half-space,
// carried across a layer of admittance Yi and thickness d as Yi·(Y + Yi·tanh(ηd))/(Yi + Y·tanh(ηd)).
// Returns, per layer i (1-based index), the admittance at its entry and exit boundaries.
struct Admittances {
    // Both vectors are sized n + 2 so the 1-based layer index fits. Slots 0 and both end layers
    // keep their default zero.
    std::vector<cd> entry, exit;
};

// The recursion starts from the half-space at one end: layer n+1 when looking down, layer 1 when
// looking up. It then steps through the interior layers 2…n and stops before the other end layer.
// For each layer it records the admittance before and after crossing it.
Admittances textbook(const Section& s, bool down, int mode, cd p, double lambda) {
    const int n = s.n();
    Admittances y{std::vector<cd>(n + 2), std::vector<cd>(n + 2)};
    const int start = down ? n + 1 : 1;
    const int step = down ? -1 : 1;
    cd seen = intrinsic_admittance(mode, s.sigma[start - 1], vertical_wavenumber(s.sigma[start - 1], p, lambda));
    for (int i = start + step; i != (down ? 1 : n + 1); i += step) {
        const cd eta = vertical_wavenumber(s.sigma[i - 1], p, lambda);
        const cd yi = intrinsic_admittance(mode, s.sigma[i - 1], eta);
        const cd th = std::tanh(eta * s.dz[i - 1]);
        y.entry[i] = seen;
        // When tanh(ηd) → 1 (a thick layer), this tends to yi, so whatever lies beyond the layer
        // stops mattering.
        seen = yi * (seen + yi * th) / (yi + seen * th);
        y.exit[i] = seen;
    }
    return y;
}

// Each run gets a fresh LayerReflections, so no entries are left over from an earlier call.
LayerReflections run(const Section& s, int flag, cd p, double lambda) {
    LayerReflections out;
    layer_recur(flag, s.n(), s.dz, s.sigma, p, lambda, out);
    return out;
}

// Each coefficient A is turned back into an admittance with Y = Yi·(1 − 2A) and compared with the
// textbook recursion. The loop covers both modes, both directions, every interior layer and each
// period and wavenumber.
TEST(LayerRecur, AdmittancesMatchTheTextbookRecursion) {
    double worst = 0.0;
    for (const Section& s : sections()) {
        for (double period : kPeriods) {
            const cd p = recursion_factor(period);
            for (double lambda : kWavenumbers) {
                for (int flag : {kLookingDown, kLookingUp}) {
                    // The test takes any flag ≤ 0 to mean looking down, the same rule the other
                    // tests here use.
                    const bool down = flag <= 0;
                    const LayerReflections r = run(s, flag, p, lambda);
                    for (int i = 2; i <= s.n(); ++i) {
                        const cd eta = r.ETA(i);
                        EXPECT_LT(std::abs(eta - vertical_wavenumber(s.sigma[i - 1], p, lambda)),
                                  1e-14 * std::abs(eta));
                        for (int mode = 1; mode <= 2; ++mode) {
                            const Admittances ref = textbook(s, down, mode, p, lambda);
                            const cd yi = intrinsic_admittance(mode, s.sigma[i - 1], eta);
                            // A's second index picks the boundary. Looking down, index 1 is the
                            // entry and 2 the exit; looking up, the two are swapped.
                            const int d_entry = down ? 1 : 2;
                            const cd entry = yi * (1.0 - 2.0 * r.A(mode, d_entry, i));
                            const cd exit = yi * (1.0 - 2.0 * r.A(mode, 3 - d_entry, i));
                            // Relative to |Y| + |Yi|: the admittance seen from air (TM, or TE at λ = 0) is 0.
                            const double e1 = std::abs(entry - ref.entry[i]) / (std::abs(ref.entry[i]) + std::abs(yi));
                            const double e2 = std::abs(exit - ref.exit[i]) / (std::abs(ref.exit[i]) + std::abs(yi));
                            worst = std::max({worst, e1, e2});
                            EXPECT_LT(std::max(e1, e2), 1e-12)
                                << s.name << " T=" << period << " lambda=" << lambda << " flag=" << flag
                                << " mode=" << mode << " layer=" << i;
                        }
                    }
                }
            }
        }
    }
    // The worst error is printed so the accuracy margin shows in the test log.
    std::cout << "largest relative admittance error: " << worst << "\n";
}

// The derivatives B against fourth-order central differences of A in λ. Where a layer's exponent is clamped
// (Re 2ηd near 354 or more) A at its exit is the constant e^(−354) and has no difference to compare.
TEST(LayerRecur, DerivativesMatchCentralDifferences) {
    for (const Section& s : sections()) {
        for (double period : kPeriods) {
            const cd p = recursion_factor(period);
            for (double lambda : {3e-5, 2e-3, 0.5}) {
                for (int flag : {kLookingDown, kLookingUp}) {
                    // The step is relative, 1e-4·λ, so λ − 2δ stays positive even at λ = 3e-5.
                    const double delta = 1e-4 * lambda;
                    const LayerReflections r = run(s, flag, p, lambda);
                    const LayerReflections plus = run(s, flag, p, lambda + delta);
                    const LayerReflections minus = run(s, flag, p, lambda - delta);
                    const LayerReflections plus2 = run(s, flag, p, lambda + 2.0 * delta);
                    const LayerReflections minus2 = run(s, flag, p, lambda - 2.0 * delta);
                    // This is the exit index, the boundary whose A becomes constant when the
                    // layer's exponent is clamped.
                    const int d_exit = flag <= 0 ? 2 : 1;
                    for (int i = 2; i <= s.n(); ++i) {
                        // The threshold 340 sits a little below the clamp at 354, so layers just
                        // short of it are skipped as well.
                        const bool clamped = (2.0 * r.ETA(i) * s.dz[i - 1]).real() > 340.0;
                        for (int m = 1; m <= 2; ++m) {
                            for (int d = 1; d <= 2; ++d) {
                                if (clamped && d == d_exit) continue;
                                // This is the five-point stencil (8(f₊ − f₋) − (f₊₂ − f₋₂))/(12δ),
                                // whose error is of order δ⁴.
                                const cd difference = (8.0 * (plus.A(m, d, i) - minus.A(m, d, i)) -
                                                       (plus2.A(m, d, i) - minus2.A(m, d, i))) /
                                                      (12.0 * delta);
                                // Adding 1e-3·|A|/λ keeps the bar above zero where the true
                                // derivative is near zero.
                                const double scale = std::abs(difference) + std::abs(r.A(m, d, i)) / lambda * 1e-3;
                                EXPECT_LE(std::abs(r.B(m, d, i) - difference), 1e-6 * scale)
                                    << s.name << " T=" << period << " lambda=" << lambda << " flag=" << flag << " A("
                                    << m << "," << d << "," << i << ")";
                            }
                        }
                    }
                }
            }
        }
    }
}

// With air on top and λ = 0 looking down, every B must be exactly zero. Sections with a conductive
// top layer are skipped.
TEST(LayerRecur, PlaneWaveLookingDownHasNoDerivatives) {
    for (const Section& s : sections()) {
        if (s.sigma[0] != 0.0) continue;
        const LayerReflections r = run(s, kLookingDown, recursion_factor(1.0), 0.0);
        for (int i = 2; i <= s.n() + 1; ++i)
            for (int m = 1; m <= 2; ++m)
                for (int d = 1; d <= 2; ++d) EXPECT_EQ(r.B(m, d, i), cd(0.0)) << s.name;
    }
}

// Every entry is pre-filled with a sentinel, which shows exactly which ones layer_recur writes.
// The outward boundaries of the two end layers must be zeroed, and their inward ones must be left
// untouched.
TEST(LayerRecur, EndLayersAndUnreachedEntries) {
    const cd sentinel(7.0, -7.0);
    const cd p = recursion_factor(1.0);
    for (const Section& s : sections()) {
        const int n = s.n();
        for (int flag : {kLookingDown, kLookingUp}) {
            LayerReflections r;
            for (int i = 1; i <= n + 1; ++i)
                for (int m = 1; m <= 2; ++m)
                    for (int d = 1; d <= 2; ++d) r.A(m, d, i) = r.B(m, d, i) = sentinel;
            const double lambda = 2e-3;
            layer_recur(flag, n, s.dz, s.sigma, p, lambda, r);
            const bool down = flag <= 0;
            const int start = down ? n + 1 : 1;
            const int end = down ? 1 : n + 1;
            const int d_out = down ? 2 : 1;
            for (int m = 1; m <= 2; ++m) {
                EXPECT_EQ(r.A(m, d_out, start), cd(0.0));
                EXPECT_EQ(r.B(m, d_out, start), cd(0.0));
                EXPECT_EQ(r.A(m, 3 - d_out, end), cd(0.0));
                EXPECT_EQ(r.B(m, 3 - d_out, end), cd(0.0));
                EXPECT_EQ(r.A(m, 3 - d_out, start), sentinel);
                EXPECT_EQ(r.A(m, d_out, end), sentinel);
            }
            // The end layers' η must equal the reference exactly, not just within a tolerance.
            for (int i : {1, n + 1}) EXPECT_EQ(r.ETA(i), vertical_wavenumber(s.sigma[i - 1], p, lambda)) << s.name;
        }
    }
}

// Looking down, layers 2…4 see only the same σ below them, so A and B must be exact zeros, not
// merely small.
TEST(LayerRecur, UniformEarthReflectsNothing) {
    const std::vector<double> sigma = {0.0, 0.02, 0.02, 0.02};
    const std::vector<double> dz = {0.0, 300.0, 500.0, 0.0};
    LayerReflections r;
    layer_recur(kLookingDown, 3, dz, sigma, recursion_factor(10.0), 1e-3, r);
    for (int i = 2; i <= 4; ++i)
        for (int m = 1; m <= 2; ++m)
            for (int d = 1; d <= 2; ++d) {
                EXPECT_EQ(r.A(m, d, i), cd(0.0));
                EXPECT_EQ(r.B(m, d, i), cd(0.0));
            }
}

// For "thick conductor" at T = 0.01 and λ = 0, Re 2ηd for the 2e5 m layer is far above 354. The
// reflection seen through it is therefore at most about e^(−354), roughly 1e-154, which is below
// 1e-150.
TEST(LayerRecur, ThickLayerHidesWhatLiesBelow) {
    const Section& s = sections()[4];
    const LayerReflections r = run(s, kLookingDown, recursion_factor(0.01), 0.0);
    ASSERT_GT((2.0 * r.ETA(2) * s.dz[1]).real(), 354.0);
    EXPECT_LT(std::abs(r.A(1, 2, 2)), 1e-150);
    EXPECT_LT(std::abs(r.A(2, 2, 2)), 1e-150);
}

// N = 0 is rejected, and so is N = 2 with only two entries. N = 23 is rejected even though its
// arrays hold N + 1 entries, so the accepted N ends below 23.
TEST(LayerRecur, RejectsSectionsOutsideItsArrays) {
    LayerReflections r;
    const std::vector<double> two = {0.0, 1.0};
    EXPECT_THROW(layer_recur(0, 0, two, two, 1.0, 0.0, r), std::invalid_argument);
    EXPECT_THROW(layer_recur(0, 2, two, two, 1.0, 0.0, r), std::invalid_argument);
    const std::vector<double> many(24, 1.0);
    EXPECT_THROW(layer_recur(0, 23, many, many, 1.0, 0.0, r), std::invalid_argument);
}

// The cases include both sides of the negative real axis (±1e-300, −3 imaginary), parts near 1e300
// where a plain modulus would overflow, and a subnormal. The root must always have a real part ≥
// 0.
TEST(CsqrtPr, PrincipalRootWithoutOverflow) {
    const cd cases[] = {{4.0, 0.0},  {-4.0, 1e-300}, {-4.0, -3.0},   {0.0, 2.0},    {0.0, -2.0},
                        {3.0, -4.0}, {-1e-8, 1e-3},  {1e300, 1e300}, {-1e-310, 0.0}};
    for (cd z : cases) {
        const cd root = csqrt_pr(z);
        const cd expected = std::sqrt(z);
        EXPECT_LT(std::abs(root - expected), 1e-15 * std::abs(expected)) << z;
        EXPECT_GE(root.real(), 0.0);
    }
    EXPECT_EQ(csqrt_pr(0.0), cd(0.0));
    EXPECT_EQ(cabs_sc(0.0), 0.0);
    EXPECT_DOUBLE_EQ(cabs_sc(cd(3e300, -4e300)), 5e300);
    EXPECT_DOUBLE_EQ(cabs_sc(cd(-3e-300, 4e-300)), 5e-300);
}

// 1 − e^(−z) against its Taylor series (small |z|, long double) and the plain form (large |z|).
TEST(OneMinusExp, AccurateForSmallAndLargeArguments) {
    // For |z| ≤ 1 the reference sums 39 Taylor terms z − z²/2! + … in long double; each term is
    // the previous one times −z/(k+1). Above 1, the direct form has no cancellation to lose
    // precision to.
    const auto reference = [](cd z) {
        const std::complex<long double> zl(z.real(), z.imag());
        if (std::abs(z) > 1.0) return cd(1.0L - std::exp(-zl));
        std::complex<long double> term = zl, sum = 0.0L;
        for (int k = 1; k < 40; ++k) {
            sum += term;
            term *= -zl / static_cast<long double>(k + 1);
        }
        return cd(sum);
    };
    const cd cases[] = {{1e-12, 0.0}, {1e-7, 3e-7}, {-0.15, 0.1}, {0.19999, -0.4}, {0.2, 0.0},
                        {-0.3, 2.0},  {5.0, 40.0},  {400.0, 1.0}, {0.0, 1e-9},     {0.0, 0.0}};
    for (cd z : cases) {
        const cd expected = reference(z);
        const cd got = one_minus_exp(z);
        // For z = 0 the result must be exactly zero, because a relative bar would be zero anyway.
        if (expected == cd(0.0)) {
            EXPECT_EQ(got, cd(0.0));
            continue;
        }
        // Each component is held to 4e-16 of the full modulus. This lets a tiny real or imaginary
        // part carry an error on that scale.
        EXPECT_LT(std::abs(got.real() - expected.real()), 4e-16 * std::abs(expected)) << z;
        EXPECT_LT(std::abs(got.imag() - expected.imag()), 4e-16 * std::abs(expected)) << z;
    }
}

}  // namespace
}  // namespace sheet::hankel
