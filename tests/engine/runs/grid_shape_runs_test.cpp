// Whole runs on grids of any shape: the same block model on a 96 × 80 grid, whose doubled sides
// (192 = 2^6·3, 160 = 2^5·5) are no powers of two, and padded with cells of the normal
// conductance to 128 × 128. The sheet beyond the grid is the normal sheet, so the padding changes
// no field: the accuracy study finds less than 1e-7 of the largest value for added margins. Here
// both runs stop at EPS0 = 1e-6, so their fields agree to what their iterations leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "common/work_reader.hpp"
#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

constexpr int kILN = 12, kJLN = 10;  // the region, placed in the middle of each grid

// A 12 × 10 region of 2 km cells: a 200 S block in a 10 S sheet, over a two-layer earth.
std::string block_deck() {
    std::string deck =
        "Block on grids of two shapes\n"
        "&GEN_DESCRIPTION ILN=12, JLN=10, DX=2000., DY=2000. &END\n"
        "&EMBED_STRUCTURE NLAYER=2, DZ=0., 10000., SIGMA=0., 0.01, 0.1 &END\n"
        "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000. &END\n";
    for (int i = 1; i <= kILN; ++i) {
        for (int j = 1; j <= kJLN; ++j) deck += (i >= 4 && i <= 8 && j >= 3 && j <= 7 ? "200. " : "10. ");
        deck += "\n";
    }
    return deck;
}

std::string answers(int NX, int NY, const std::string& run, const char* polarization) {
    return std::to_string(NX) + " " + std::to_string(NY) + "\ndummy\nblock.dat\n" + run + "\n" + run +
           "\nintllocl\n0\n1.e-6 200\n10.\n" + polarization + "\n";
}

// Region cell (i', j') of a field plane of an NX × NY grid (y fastest).
std::complex<float> region_cell(const ComplexPlane& p, int NX, int NY, int i, int j) {
    const int I0 = (NX - kILN) / 2 + 1, J0 = (NY - kJLN) / 2 + 1;
    const auto k = static_cast<std::size_t>((I0 + i - 2) * NY + (J0 + j - 2));
    return {p.re[k], p.im[k]};
}

TEST_F(SpineTest, NonPowerOfTwoGridAgreesWithTheGridPaddedToPowersOfTwo) {
    put_file("block.dat", block_deck());
    for (const char* polarization : {"x", "y"}) {
        SCOPED_TRACE(std::string("polarization ") + polarization);
        for (const auto& [NX, NY, run] : {std::tuple{96, 80, "odd"}, std::tuple{128, 128, "padded"}}) {
            const RunResult r = run_engine(answers(NX, NY, std::string(run) + polarization, polarization));
            ASSERT_EQ(r.status, 0) << r.message << r.screen;
        }
        WorkFileReader odd = WorkFileReader::open(std::string("odd") + polarization + ".wkf");
        WorkFileReader padded = WorkFileReader::open(std::string("padded") + polarization + ".wkf");
        for (const ComplexBlock block : {ComplexBlock::TotalEx, ComplexBlock::TotalEy, ComplexBlock::TotalHx,
                                         ComplexBlock::TotalHy, ComplexBlock::TotalHz}) {
            SCOPED_TRACE(std::string(block_name(block)));
            const ComplexPlane a = odd.read(block), b = padded.read(block);
            float largest = 0.0f, difference = 0.0f;
            for (int i = 1; i <= kILN; ++i)
                for (int j = 1; j <= kJLN; ++j) {
                    const std::complex<float> u = region_cell(a, 96, 80, i, j), v = region_cell(b, 128, 128, i, j);
                    largest = std::max(largest, std::abs(v));
                    difference = std::max(difference, std::abs(u - v));
                }
            EXPECT_GT(largest, 0.0f);
            EXPECT_LT(difference, 1e-5f * largest);
        }
    }
}

}  // namespace
}  // namespace sheet::engine::testing
