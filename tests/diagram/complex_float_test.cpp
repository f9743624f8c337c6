// Phase, modulus and quotient of single-precision complex values, against double references.
#include "diagram/complex_float.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using sheet::diagram::Complex;

// Each phase must land within 2e-4 degrees of its case and never below 0: the negative-zero
// imaginary part must read 180 rather than −180, the origin reads 0, and a real part tiny beside
// the imaginary one (1e-21 against 1e-3) must still give the axis, 90 or 270.
TEST(PhaseDegrees, QuadrantsAxesAndZero) {
    struct Case {
        Complex w;
        float degrees;
    };
    const Case cases[] = {
        {{1.0F, 0.0F}, 0.0F},    {{1.0F, 1.0F}, 45.0F},    {{0.0F, 2.0F}, 90.0F},    {{-1.0F, 1.0F}, 135.0F},
        {{-3.0F, 0.0F}, 180.0F}, {{-3.0F, -0.0F}, 180.0F}, {{-1.0F, -1.0F}, 225.0F}, {{0.0F, -2.0F}, 270.0F},
        {{1.0F, -1.0F}, 315.0F}, {{0.0F, 0.0F}, 0.0F},     {{1e-21F, 1e-3F}, 90.0F}, {{-1e-30F, -1e-3F}, 270.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w);
        const float phase = sheet::diagram::phase_degrees(c.w);
        EXPECT_NEAR(phase, c.degrees, 2e-4F);
        EXPECT_GE(phase, 0.0F);
    }
}

// The reference is the modulus taken in double, and the allowed relative error of 2e-7 is under
// two steps of float's epsilon of about 1.19e-7.
TEST(Modulus, MatchesDoubleReference) {
    for (const Complex w : {Complex(3.0F, -4.0F), Complex(-2.5e-3F, 1.0e-4F), Complex(0.0F, -7.0F)}) {
        const double ref = std::abs(std::complex<double>(w.real(), w.imag()));
        EXPECT_NEAR(sheet::diagram::modulus(w), ref, 2e-7 * ref);
    }
}

// Smith's division stays accurate where |d|² leaves the float range (tiny dipole-run fields).
TEST(Divide, AccurateAcrossScales) {
    struct Case {
        Complex n;
        Complex d;
    };
    // The third and fourth divisors have |d|² near 1e-49 and 5e-48, below the smallest float,
    // while the last case has all parts near 1e18.
    const Case cases[] = {
        {{1.0F, 2.0F}, {3.0F, -4.0F}},         {{-0.7F, 0.2F}, {0.01F, 5.0F}},    {{2e-25F, -1e-25F}, {3e-25F, 1e-25F}},
        {{4e-20F, 1e-20F}, {-1e-24F, 2e-24F}}, {{1e18F, -3e18F}, {2e18F, 1e17F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " / " << c.d);
        const std::complex<double> ref =
            std::complex<double>(c.n.real(), c.n.imag()) / std::complex<double>(c.d.real(), c.d.imag());
        const Complex q = sheet::diagram::divide(c.n, c.d);
        // The error is measured against the double quotient and must stay within 5e-7 of its
        // modulus.
        EXPECT_LE(std::abs(std::complex<double>(q.real(), q.imag()) - ref), 5e-7 * std::abs(ref));
    }
}

}  // namespace
