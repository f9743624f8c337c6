// The middle of a long strip against an independent 2-D thin-sheet solution written here: a
// cell-averaged integral equation over the same layered earth, for both polarizations, with
// its kernels computed by cosine and sine transforms of their wavenumber forms. The strip, 24 km
// of 200 S in a 10 S sheet, runs along y across a grid of 2 km cells 512 km long, so that its
// middle is 2-D; the margins beside it are 20 km of the normal sheet.
//
// The 2-D physics (time factor e^(−iωt), D = λ + Y_TE(λ) − iωμ0·Sn, Y_TE and Y_TM the earth's
// admittances below the sheet, fields written as ∫ f(k)·e^(ikx) dk): an anomalous sheet current
// j gives
//   along the strike (E polarization, current along y):
//     Ey = iωμ0·j/D,  Hx = −|k|·j/D,  Hz = i·k·j/D   (just above the sheet);
//   across the strike (H polarization, current along x): Ex = −j/(Sn + Y_TM), and no magnetic
//   field above the sheet.
// With cells of width h the cell averages are coupled by
//   M(d) = (h/π)·∫₀^∞ F(k)·sinc²(kh/2)·cos(kd) dk   (F even in k)  or
//   M(d) = −(h/π)·∫₀^∞ F(k)·sinc²(kh/2)·sin(kd) dk  (F = i·k·G with G even),
// d being the distance between the cells' centres. Where F tends to a constant c at large k
// (Hx: −1/2; Ex: −1/Sn), c·tent(d/h) is taken apart in closed form and only F − c transformed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "../kernel/layered_reference.hpp"
#include "common/work_file.hpp"
#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

using cd = std::complex<double>;
using kernel::testing::Section;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMu0 = 4e-7 * kPi;
constexpr double kH = 2000.0;           // cell width, m
constexpr double kSn = 10.0;            // normal sheet, S
constexpr double kStrip = 200.0;        // the strip, S
constexpr int kNx = 32, kNy = 512;      // 20 km, 24 km, 20 km across; 1024 km along
constexpr int kFirst = 11, kLast = 22;  // the strip's cells along x

const Section kEarth{{0.0, 10000.0, 30000.0}, {0.0, 0.01, 0.001, 0.1}};

bool in_strip(int i) { return i >= kFirst && i <= kLast; }

// The nodes and weights of 8-point Gauss–Legendre on panels of width w over [0, K].
struct Quadrature {
    std::vector<double> k, weight;
    Quadrature(double K, double w) {
        static constexpr std::array<double, 4> x{0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                                 0.9602898564975363};
        static constexpr std::array<double, 4> a{0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                                 0.1012285362903763};
        for (double k0 = 0.0; k0 < K; k0 += w)
            for (std::size_t n = 0; n < x.size(); ++n)
                for (const double side : {-1.0, 1.0}) {
                    k.push_back(k0 + w / 2 * (1.0 + side * x[n]));
                    weight.push_back(a[n] * w / 2);
                }
    }
};

double sinc(double u) { return u == 0.0 ? 1.0 : std::sin(u) / u; }

// The 2-D reference at one period: its wavenumber functions sampled once on the quadrature's
// nodes, then transformed for every distance between cells.
class StripReference {
public:
    explicit StripReference(double T) : omega_mu0_(2 * kPi / T * kMu0) {
        // Up to 200 oscillations of sinc² over a cell, panels short against the largest distance.
        const Quadrature q(2.0 * kPi / kH * 200.0, 1.0 / (2.0 * kNx * kH));
        std::vector<cd> fe(q.k.size()), fx(q.k.size()), fz(q.k.size()), fh(q.k.size());
        for (std::size_t n = 0; n < q.k.size(); ++n) {
            const double k = q.k[n];
            const kernel::testing::Admittances y = section_admittances(kEarth, k, omega_mu0_);
            const cd D = k + y.te - iwm() * kSn;
            fe[n] = iwm() / D;                        // Ey: cosine, no constant
            fx[n] = -k / D + 0.5;                     // Hx: cosine, constant −1/2 apart
            fz[n] = k / D;                            // Hz: sine of i·k·(1/D)
            fh[n] = -1.0 / (kSn + y.tm) + 1.0 / kSn;  // Ex: cosine, constant −1/Sn apart
        }
        for (int d = 0; d < kNx; ++d) {
            cd e = 0.0, x = 0.0, z = 0.0, h = 0.0;
            for (std::size_t n = 0; n < q.k.size(); ++n) {
                const double k = q.k[n], s = sinc(k * kH / 2);
                const double w = q.weight[n] * kH / kPi * s * s, c = std::cos(k * d * kH), sn = std::sin(k * d * kH);
                e += w * c * fe[n];
                x += w * c * fx[n];
                z -= w * sn * fz[n];
                h += w * c * fh[n];
            }
            const double self = d == 0 ? 1.0 : 0.0;  // the cell average of a constant's δ(x − x')
            ey_.push_back(e);
            hx_.push_back(x - 0.5 * self);
            hz_.push_back(z);
            ex_.push_back(h - self / kSn);
        }
        const cd Z = -iwm() / section_admittances(kEarth, 0.0, omega_mu0_).te;
        Zs_ = Z / (1.0 + kSn * Z);
    }

    // The cell averages of the fields on cells 1 … kNx for polarization X (Ex, Hx, Hy, Hz
    // from the current across the strip) or Y (along it): {Ex, Ey, Hx, Hy, Hz}.
    std::array<std::vector<cd>, 5> fields(char polarization) const {
        const bool along = polarization == 'y';
        const std::vector<cd>& kernel = along ? ey_ : ex_;
        // The strip's cells: E_i − Σ M(i − j)·ΔS·E_j = Zs, by Gaussian elimination.
        const int n = kLast - kFirst + 1;
        std::vector<std::vector<cd>> A(n, std::vector<cd>(n + 1));
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) A[r][c] = (r == c ? 1.0 : 0.0) - kernel[std::abs(r - c)] * (kStrip - kSn);
            A[r][n] = Zs_;
        }
        for (int c = 0; c < n; ++c)
            for (int r = c + 1; r < n; ++r) {
                const cd f = A[r][c] / A[c][c];
                for (int k = c; k <= n; ++k) A[r][k] -= f * A[c][k];
            }
        std::vector<cd> E(n), j(n);  // E and the anomalous current (S − Sn)·E of the strip's cells
        for (int r = n; r-- > 0;) {
            cd s = A[r][n];
            for (int c = r + 1; c < n; ++c) s -= A[r][c] * E[c];
            E[r] = s / A[r][r];
            j[r] = (kStrip - kSn) * E[r];
        }
        std::array<std::vector<cd>, 5> f;
        for (auto& c : f) c.assign(kNx, 0.0);
        for (int i = 1; i <= kNx; ++i) {
            cd e = Zs_, hx = along ? -1.0 : 0.0, hz = 0.0;
            for (int s = kFirst; s <= kLast; ++s) {
                const int d = std::abs(i - s), sign = i >= s ? 1 : -1;
                const cd js = j[s - kFirst];
                e += kernel[d] * js;
                if (!along) continue;
                hx += hx_[d] * js;
                hz += static_cast<double>(sign) * hz_[d] * js;
            }
            (along ? f[1] : f[0])[i - 1] = e;
            f[2][i - 1] = hx;
            f[3][i - 1] = along ? 0.0 : 1.0;
            f[4][i - 1] = hz;
        }
        return f;
    }

private:
    cd iwm() const { return {0.0, omega_mu0_}; }

    double omega_mu0_;
    cd Zs_;
    std::vector<cd> ey_, hx_, hz_, ex_;  // by distance in cells
};

std::string strip_deck() {
    std::string d = "Strip across the grid\n&GEN_DESCRIPTION ILN=" + std::to_string(kNx) +
                    ", JLN=" + std::to_string(kNy) +
                    ", DX=2000., DY=2000. &END\n"
                    "&EMBED_STRUCTURE NLAYER=3, DZ=0., 10000., 30000., SIGMA=0., 0.01, 0.001, 0.1 &END\n"
                    "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000. &END\n";
    for (int i = 1; i <= kNx; ++i) {
        for (int j = 1; j <= kNy; ++j) d += in_strip(i) ? "200. " : "10. ";
        d += "\n";
    }
    return d;
}

class StripReferenceTest : public SpineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StripReferenceTest, TheMiddleOfALongStripIsTheTwoDimensionalSolution) {
    const std::string period = GetParam();
    const StripReference reference(std::stod(period));
    constexpr std::array<const char*, 5> kNames{"Ex", "Ey", "Hx", "Hy", "Hz"};
    put_file("strip.dat", strip_deck());
    for (const char polarization : {'x', 'y'}) {
        SCOPED_TRACE(std::string("polarization ") + polarization);
        const std::string name = std::string("strip_") + polarization;
        const RunResult r = run_engine(std::to_string(kNx) + " " + std::to_string(kNy) + "\ndummy\nstrip.dat\n" + name +
                                       "\nstrip\nintllocl\n" + (polarization == 'x' ? "0" : "-1") + "\n1.e-6 200\n" +
                                       period + "\n" + polarization + "\n");
        ASSERT_EQ(r.status, 0) << r.message << r.screen;
        const WorkFilePlan w = record_plan(kNx * kNy).work;
        const std::array<std::int32_t, 5> records{w.total_ex, w.total_ey, w.total_hx, w.total_hy, w.total_hz};
        const std::array<std::vector<cd>, 5> expected = reference.fields(polarization);
        const std::size_t n = static_cast<std::size_t>(kNx) * kNy;
        for (int c = 0; c < 5; ++c) {
            const std::vector<float> re = work_words(name + ".wkf", records[c], n),
                                     im = work_words(name + ".wkf", records[c], n, n);
            double largest = 0.0, worst = 0.0;
            for (int i = 1; i <= kNx; ++i) {
                const std::size_t k = static_cast<std::size_t>(i - 1) * kNy + kNy / 2 - 1;  // the middle row
                largest = std::max(largest, std::abs(expected[c][i - 1]));
                worst = std::max(worst, std::abs(cd(re[k], im[k]) - expected[c][i - 1]));
            }
            if (largest == 0.0) continue;  // a component that the polarization does not excite
            EXPECT_LT(worst, 1e-3 * largest) << kNames[c];
            std::printf("T = %s s, polarization %c: %s within %.2e of its largest value\n", period.c_str(),
                        polarization, kNames[c], worst / largest);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Periods, StripReferenceTest, ::testing::Values("10.", "100."), [](const auto& info) {
    return std::string(info.param).substr(0, std::string(info.param).size() - 1) + "s";
});

}  // namespace
}  // namespace sheet::engine::testing
