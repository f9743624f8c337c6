// A whole magnetic-dipole run of the modelling program with a conductive body: dialogue, set-up,
// kernel step, step 1 with the dipole's normal fields, the iterations and the output step. The
// run completes, and the total magnetic field at the receiver level differs from the normal one
// only near the body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../runs/spine_fixture.hpp"
#include "common/work_file.hpp"
#include "mdip_step_fixture.hpp"

namespace sheet::engine::testing {
namespace {

constexpr int NX = 32, NY = 16;

// A 4 × 4 block of 500 S in a 10 S sheet on 0.01 S/m (2 km) over 0.1 S/m, cells of 500 m; the
// block covers columns 15-18 and rows 7-10. One vertical dipole 300 m up over cell (8, 8), seven
// cells from the block; the receivers 50 m above the sheet.
const char* const kDeck =
    "Magnetic dipole beside a conductive block\n"
    "&GEN_DESCRIPTION ILN=4, JLN=4, DX=500., DY=500. &END\n"
    "&EMBED_STRUCTURE NLAYER=2, DZ=0., 2000., SIGMA=0., 0.01, 0.1 &END\n"
    "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000.,\n"
    " NS_DPL=1, AMDMLT=1.e6, ZRECV=-50., IS_DPL=-6, JS_DPL=2, ZS_DPL=-300., RE_MZ=1. &END\n"
    "500. 500. 500. 500. 500. 500. 500. 500. 500. 500. 500. 500. 500. 500. 500. 500.\n";

// The distance in cells from cell (i, j) to the block.
int cells_from_block(int i, int j) {
    const int di = i < 15 ? 15 - i : std::max(0, i - 18);
    const int dj = j < 7 ? 7 - j : std::max(0, j - 10);
    return std::max(di, dj);
}

class MdipRunTest : public SpineTest {
protected:
    // The modelling program on the deck, in this process: mesh, files, mode "INTLMDIP", a fresh
    // run (NBSTEP = 0), the iteration limits and the period.
    std::string run_model() {
        put_file("mdip.dat", kDeck);
        const RunResult r = run_engine("32 16\nmdip\nmdip.dat\nmdip\nmdip\nINTLMDIP\n0\n1.e-6 200\n1.\n");
        EXPECT_EQ(r.status, 0) << r.message << r.screen;
        return r.screen;
    }

    Plane read_record(std::int32_t record) const {
        return {work_words("mdip.wkf", record, NX * NY), work_words("mdip.wkf", record, NX * NY, NX * NY)};
    }
};

TEST_F(MdipRunTest, AnomalousMagneticFieldLiesNearTheBody) {
    const std::string screen = run_model();
    EXPECT_EQ(status_bytes("mdip.wkf"), "   3");
    for (const char* banner : {"<<<   QX_KERN   >>>", "<<<   QX_ITR0   >>>", "<<<   QX_OUPT   >>>"})
        EXPECT_NE(screen.find(banner), std::string::npos) << banner;

    const WorkFilePlan w = record_plan(NX * NY).work;
    const std::array<Plane, 3> normal{read_record(w.normal_hx), read_record(w.normal_hy), read_record(w.normal_hz)};
    const std::array<Plane, 3> total{read_record(w.total_hx), read_record(w.total_hy), read_record(w.total_hz)};
    const auto size = [](const std::array<std::complex<float>, 3>& v) {
        return std::sqrt(std::norm(v[0]) + std::norm(v[1]) + std::norm(v[2]));
    };
    // The anomaly ΔH = H − H0: its largest value, how far from the block that lies, its largest
    // value five cells and more from the block, and its largest share of H0 about the dipole.
    double largest = 0, far_anomaly = 0, near_dipole_share = 0, block_share = 0;
    int largest_at = -1;
    for (int i = 1; i <= NX; ++i)
        for (int j = 1; j <= NY; ++j) {
            std::array<std::complex<float>, 3> h0, dh;
            for (int c = 0; c < 3; ++c) {
                h0[c] = normal[c].at(i, j, NY);
                dh[c] = total[c].at(i, j, NY) - h0[c];
            }
            const double anomaly = size(dh), share = anomaly / size(h0);
            ASSERT_TRUE(std::isfinite(anomaly)) << i << "," << j;
            const int d = cells_from_block(i, j);
            if (anomaly > largest) {
                largest = anomaly;
                largest_at = d;
            }
            if (d >= 5) far_anomaly = std::max(far_anomaly, anomaly);
            if (d == 0) block_share = std::max(block_share, share);
            if (std::max(std::abs(i - 8), std::abs(j - 8)) <= 2) near_dipole_share = std::max(near_dipole_share, share);
        }
    std::printf(
        "largest anomaly %.3e, %d cells from the block (%.2f of H0 over the block); five cells and more "
        "away %.3e; about the dipole %.1e of H0\n",
        largest, largest_at, block_share, far_anomaly, near_dipole_share);
    EXPECT_LE(largest_at, 1);
    EXPECT_GT(block_share, 0.1);
    EXPECT_LT(far_anomaly, 0.1 * largest);
    EXPECT_LT(near_dipole_share, 0.01);
}

// The same model padded with 8 cells of the normal conductance on every side, the padding's
// far corner a cell of 0.5 S (S0 moves from 70.7 S to 15.8 S): the fields over the model's
// cells, three and more from the dipole, stay as they were.
TEST_F(MdipRunTest, PaddingAndAFarLowCellLeaveTheFieldsAlone) {
    constexpr int kMargin = 8, kPx = NX + 2 * kMargin, kPy = NY + 2 * kMargin;
    std::string padded =
        "Magnetic dipole beside a conductive block, padded\n"
        "&GEN_DESCRIPTION ILN=48, JLN=32, DX=500., DY=500. &END\n"
        "&EMBED_STRUCTURE NLAYER=2, DZ=0., 2000., SIGMA=0., 0.01, 0.1 &END\n"
        "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=0.1, SMAX=1000.,\n"
        " NS_DPL=1, AMDMLT=1.e6, ZRECV=-50., IS_DPL=16, JS_DPL=16, ZS_DPL=-300., RE_MZ=1. &END\n";
    for (int i = 1; i <= kPx; ++i) {
        for (int j = 1; j <= kPy; ++j) {
            const bool in_block = cells_from_block(i - kMargin, j - kMargin) == 0 && i > kMargin && j > kMargin &&
                                  i <= NX + kMargin && j <= NY + kMargin;
            padded += i == kPx && j == kPy ? "0.5 " : in_block ? "500. " : "10. ";
        }
        padded += "\n";
    }
    run_model();
    const WorkFilePlan w = record_plan(NX * NY).work, wp = record_plan(kPx * kPy).work;
    const std::array<std::int32_t, 5> model_records{w.total_ex, w.total_ey, w.total_hx, w.total_hy, w.total_hz};
    std::array<Plane, 5> model;
    for (int c = 0; c < 5; ++c) model[c] = read_record(model_records[c]);
    put_file("mdip.dat", padded);
    const RunResult r = run_engine("48 32\npadded\nmdip.dat\npadded\npadded\nINTLMDIP\n0\n1.e-6 200\n1.\n");
    ASSERT_EQ(r.status, 0) << r.message << r.screen;
    const std::array<std::int32_t, 5> padded_records{wp.total_ex, wp.total_ey, wp.total_hx, wp.total_hy, wp.total_hz};
    for (int c = 0; c < 5; ++c) {
        const std::size_t n = static_cast<std::size_t>(kPx) * kPy;
        const Plane p{work_words("padded.wkf", padded_records[c], n),
                      work_words("padded.wkf", padded_records[c], n, n)};
        float largest = 0.0f, worst = 0.0f;
        for (int i = 1; i <= NX; ++i)
            for (int j = 1; j <= NY; ++j) {
                if (std::max(std::abs(i - 8), std::abs(j - 8)) < 3) continue;
                largest = std::max(largest, std::abs(model[c].at(i, j, NY)));
                worst = std::max(worst, std::abs(model[c].at(i, j, NY) - p.at(i + kMargin, j + kMargin, kPy)));
            }
        ASSERT_GT(largest, 0.0f) << c;
        EXPECT_LT(worst, 1e-3f * largest) << "field " << c;
        std::printf("padding and a far low cell: field %d changes by %.2e of its largest value\n", c, worst / largest);
    }
}

}  // namespace
}  // namespace sheet::engine::testing
