// Whole plane-wave runs of the modelling program checked against physics that needs no
// reference code: a sheet equal to the normal conductance carries only the normal field, and a
// square body centred in a square grid of square cells maps polarization X onto polarization Y
// when x and y are exchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/work_file.hpp"
#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

constexpr int N = 32;
const WorkFilePlan kWork = record_plan(N * N).work;

// A 32 x 32 grid of 2 km cells over a two-layer earth; the 8 x 8 region holds `region`.
std::string square_deck(const std::string& region) {
    return "Square body\n"
           "&GEN_DESCRIPTION ILN=8, JLN=8, DX=2000., DY=2000. &END\n"
           "&EMBED_STRUCTURE NLAYER=2, DZ=0., 10000., SIGMA=0., 0.01, 0.1 &END\n"
           "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=20., SMIN=1., SMAX=1000. &END\n" +
           region;
}

std::string region_values(float inside) {
    std::string values;
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j)
            values += (i >= 3 && i <= 6 && j >= 3 && j <= 6 ? std::to_string(inside) : "20.") + " ";
    return values + "\n";
}

std::string answers(const std::string& run, const char* kernel_step, const char* polarization) {
    return std::to_string(N) + " " + std::to_string(N) + "\ndummy\nsquare.dat\n" + run + "\nsquare\nintllocl\n" +
           kernel_step + "\n1.e-5 60\n30.\n" + polarization + "\n";
}

class PlaneWaveRunTest : public SpineTest {
protected:
    // A complex block of the work file as (re, im) planes, y fastest.
    std::pair<std::vector<float>, std::vector<float>> block(const std::string& file, std::int32_t record) const {
        return {work_words(file, record, N * N), work_words(file, record, N * N, N * N)};
    }
    void run_both(float inside) {
        put_file("square.dat", square_deck(region_values(inside)));
        for (const auto& [run, step, pol] : {std::tuple{"runx", "0", "x"}, std::tuple{"runy", "-1", "y"}}) {
            const RunResult r = run_engine(answers(run, step, pol));
            ASSERT_EQ(r.status, 0) << r.message << r.screen;
        }
    }
};

float largest(const std::vector<float>& v) {
    float m = 0.0f;
    for (float x : v) m = std::max(m, std::abs(x));
    return m;
}

TEST_F(PlaneWaveRunTest, UniformSheetCarriesTheNormalField) {
    run_both(20.0f);
    for (const char* file : {"runx.wkf", "runy.wkf"}) {
        const std::pair<std::int32_t, std::int32_t> pairs[] = {{kWork.total_ex, kWork.source_x},
                                                               {kWork.total_ey, kWork.source_y},
                                                               {kWork.total_hx, kWork.normal_hx},
                                                               {kWork.total_hy, kWork.normal_hy},
                                                               {kWork.total_hz, kWork.normal_hz}};
        for (const auto& [total, normal] : pairs) {
            const auto [tr, ti] = block(file, total);
            const auto [nr, ni] = block(file, normal);
            const float scale = std::max({largest(nr), largest(ni), 1e-30f});
            for (int k = 0; k < N * N; ++k) {
                ASSERT_NEAR(tr[k], nr[k], 1e-5f * scale) << file << " record " << total << " word " << k;
                ASSERT_NEAR(ti[k], ni[k], 1e-5f * scale) << file << " record " << total << " word " << k;
            }
        }
    }
}

TEST_F(PlaneWaveRunTest, SquareBodyExchangesPolarizationsWithXAndY) {
    run_both(500.0f);
    // Exchanging x and y is a reflection that maps polarization X (H0 = (0, 1)) onto polarization Y
    // (H0 = (-1, 0)) with the magnetic field reversed, since H is an axial vector:
    // Ex_X(i, j) = Ey_Y(j, i), Ey_X(i, j) = Ex_Y(j, i), Hy_X(i, j) = -Hx_Y(j, i),
    // Hx_X(i, j) = -Hy_Y(j, i) and Hz_X(i, j) = -Hz_Y(j, i).
    struct Pair {
        std::int32_t x, y;
        float sign;
    };
    const Pair pairs[] = {{kWork.total_ex, kWork.total_ey, 1.0f},
                          {kWork.total_ey, kWork.total_ex, 1.0f},
                          {kWork.total_hy, kWork.total_hx, -1.0f},
                          {kWork.total_hx, kWork.total_hy, -1.0f},
                          {kWork.total_hz, kWork.total_hz, -1.0f}};
    for (const Pair& p : pairs) {
        const auto [xr, xi] = block("runx.wkf", p.x);
        const auto [yr, yi] = block("runy.wkf", p.y);
        const float scale = std::max(largest(xr), largest(xi));
        ASSERT_GT(scale, 0.0f);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const int a = i * N + j, b = j * N + i;  // (i, j) and (j, i), y fastest
                ASSERT_NEAR(xr[a], p.sign * yr[b], 2e-5f * scale) << "record " << p.x << " cell " << i << "," << j;
                ASSERT_NEAR(xi[a], p.sign * yi[b], 2e-5f * scale) << "record " << p.x << " cell " << i << "," << j;
            }
    }
}

}  // namespace
}  // namespace sheet::engine::testing
