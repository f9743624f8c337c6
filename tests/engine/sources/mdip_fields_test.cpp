// Physical validation of the magnetic-dipole step: the normal E at the sheet and H at the
// receiver level that the step stores, for a vertical and a horizontal dipole above a uniform
// sheet on a layered earth, against the independent Hankel-quadrature reference of
// mdip_reference.hpp.
//
// What the stored values mean: the field averaged over the receiving cell and over the dipole's
// cell (the moment spread evenly over its cell), the tent-weighted double average of the point
// field; the reference is averaged the same way.
#include <gtest/gtest.h>

#include <cstdio>

#include "mdip_reference.hpp"
#include "mdip_step_fixture.hpp"

namespace sheet::engine::testing {
namespace {

using mdip::testing::cd;
using mdip::testing::DipoleOverEarth;
using mdip::testing::Fields;

constexpr int kI = 12, kJ = 7;  // the dipole's cell
constexpr float kZs = -600.0f;

struct Case {
    const char* name;
    std::array<std::complex<float>, 3> m;
    double gap;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DipoleAboveUniformSheet : public MdipStepTest, public ::testing::WithParamInterface<Case> {};

// |a − b| over the reference, with a floor of 1% of the field vector's size for the components
// that vanish by symmetry along the axes through the dipole.
double deviation(cd engine, cd reference, double size) {
    return std::abs(engine - reference) / std::max(std::abs(reference), 0.01 * size);
}

TEST_P(DipoleAboveUniformSheet, StoredFieldsMatchTheReferenceThreeCellsAway) {
    const Case& c = GetParam();
    StepModel s;
    s.DZ0 = c.gap;
    const StepRecords got = run_step(s, {{kI, kJ, kZs, c.m}});

    const mdip::testing::Section section{s.dz, s.sigma};
    const DipoleOverEarth earth{
        section, 2 * std::numbers::pi / s.T * 1.2566370614359173e-06, s.Snorm, c.gap, -double{kZs}, s.ZRECV};
    // Offsets from 2 cells (the nearest point of a cell three cells away) to the farthest cell's corner.
    const double r_max =
        std::hypot(std::max(kI - 1, s.NX - kI) + 1.0, std::max(kJ - 1, s.NY - kJ) + 1.0) * std::max(s.DX, s.DY);
    const mdip::testing::RadialReference reference(earth, 1.9 * std::min(s.DX, s.DY), r_max);
    const std::array<cd, 3> moment{c.m[0], c.m[1], c.m[2]};
    const auto point = [&](double x, double y) { return point_fields(reference, earth, moment, x, y); };

    std::array<double, 5> worst{};
    for (int i = 1; i <= s.NX; ++i) {
        for (int j = 1; j <= s.NY; ++j) {
            if (std::max(std::abs(i - kI), std::abs(j - kJ)) < 3) continue;
            const Fields ref =
                mdip::testing::tent_average(point, (i - kI) * double{s.DX}, (j - kJ) * double{s.DY}, s.DX, s.DY);
            const std::array<cd, 5> engine{got.ex.at(i, j, s.NY), got.ey.at(i, j, s.NY), got.hx.at(i, j, s.NY),
                                           got.hy.at(i, j, s.NY), got.hz.at(i, j, s.NY)};
            const double e_size = std::hypot(std::abs(ref[0]), std::abs(ref[1]));
            const double h_size = std::sqrt(std::norm(ref[2]) + std::norm(ref[3]) + std::norm(ref[4]));
            for (int k = 0; k < 5; ++k)
                worst[k] = std::max(worst[k], deviation(engine[k], ref[k], k < 2 ? e_size : h_size));
        }
    }
    const char* names[] = {"Ex", "Ey", "Hx", "Hy", "Hz"};
    for (int k = 0; k < 5; ++k) EXPECT_LT(worst[k], 1e-3) << names[k];
    std::printf("%s: worst Ex %.1e Ey %.1e Hx %.1e Hy %.1e Hz %.1e\n", c.name, worst[0], worst[1], worst[2], worst[3],
                worst[4]);
}

const std::complex<float> kHorizontalX{3.0e6f, -1.0e6f}, kHorizontalY{-1.5e6f, 2.0e6f};

INSTANTIATE_TEST_SUITE_P(MagneticDipoleStep, DipoleAboveUniformSheet,
                         ::testing::Values(Case{"vertical", {0.0f, 0.0f, 5.0e6f}, 0.0},
                                           Case{"horizontal", {kHorizontalX, kHorizontalY, 0.0f}, 0.0},
                                           Case{"horizontal over a 5 m gap", {kHorizontalX, kHorizontalY, 0.0f}, 5.0}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::string out;
                             bool up = true;
                             for (char ch : n) {
                                 if (ch == ' ') {
                                     up = true;
                                     continue;
                                 }
                                 out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
                                 up = false;
                             }
                             return out;
                         });

}  // namespace
}  // namespace sheet::engine::testing
