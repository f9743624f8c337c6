// Whole plane-wave runs of the modelling program checked against physics that needs no
// reference code: a sheet equal to the normal conductance carries only the normal field, and a
// square body centred in a square grid of square cells maps polarization X onto polarization Y
// when x and y are exchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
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

// The model's own answer must not depend on the solver's internals. The reference conductance S0
// = sqrt(Smin·Smax) follows the smallest and largest cells of the grid, so one low cell far from
// a body moves it: here from 44.7 S to 11.2 S. That cell is 22 cells (44 km) from a block of
// 200 S in a 10 S sheet, where its own scattered field is far below the tolerance.
constexpr int kBlockGrid = 32;
constexpr int kBlockFirst = 13, kBlockLast = 20;  // the block's cells along x and y

std::string whole_grid_deck(const std::string& title, int nx, int ny, float snrm,
                            const std::function<float(int, int)>& conductance) {
    std::string d = title + "\n&GEN_DESCRIPTION ILN=" + std::to_string(nx) + ", JLN=" + std::to_string(ny) +
                    ", DX=2000., DY=2000. &END\n"
                    "&EMBED_STRUCTURE NLAYER=3, DZ=0., 10000., 30000., SIGMA=0., 0.01, 0.001, 0.1 &END\n"
                    "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=" +
                    std::to_string(snrm) + ", SMIN=0.1, SMAX=10000. &END\n";
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) d += std::to_string(conductance(i, j)) + " ";
        d += "\n";
    }
    return d;
}

std::string grid_answers(int nx, int ny, const std::string& run, const char* polarization, const char* period,
                         const char* eps0_it_max = "1.e-6 400") {
    return std::to_string(nx) + " " + std::to_string(ny) + "\ndummy\nmodel.dat\n" + run + "\n" + run +
           "\nintllocl\n0\n" + eps0_it_max + "\n" + period + "\n" + polarization + "\n";
}

bool in_block(int i, int j) { return i >= kBlockFirst && i <= kBlockLast && j >= kBlockFirst && j <= kBlockLast; }

// The five total fields of a work file, each as complex values, y fastest.
struct TotalFields {
    int ny = 0;
    std::array<std::vector<std::complex<float>>, 5> c;
    std::complex<float> at(int component, int i, int j) const {
        return c[component][static_cast<std::size_t>((i - 1) * ny + j - 1)];
    }
};

constexpr std::array<const char*, 5> kFieldNames{"Ex", "Ey", "Hx", "Hy", "Hz"};

class ReferenceIndependenceTest : public SpineTest {
protected:
    TotalFields run(const std::string& deck, int nx, int ny, const std::string& name, const char* polarization,
                    const char* period = "10.") {
        put_file("model.dat", deck);
        const RunResult r = run_engine(grid_answers(nx, ny, name, polarization, period));
        EXPECT_EQ(r.status, 0) << r.message << r.screen;
        const WorkFilePlan w = record_plan(nx * ny).work;
        const std::array<std::int32_t, 5> records{w.total_ex, w.total_ey, w.total_hx, w.total_hy, w.total_hz};
        const std::size_t n = static_cast<std::size_t>(nx) * ny;
        TotalFields f{ny, {}};
        for (std::size_t k = 0; k < 5; ++k) {
            const std::string file = name + ".wkf";
            const std::vector<float> re = work_words(file, records[k], n), im = work_words(file, records[k], n, n);
            for (std::size_t e = 0; e < n; ++e) f.c[k].emplace_back(re[e], im[e]);
        }
        return f;
    }
};

// The largest change of each field over `cells`, as a share of the field's largest value there;
// `a` at (i, j) against `b` at (i + di, j).
template <class Cells>
std::array<float, 5> largest_changes(const TotalFields& a, const TotalFields& b, int di, Cells cells) {
    std::array<float, 5> share{};
    for (int c = 0; c < 5; ++c) {
        float largest = 0.0f, worst = 0.0f;
        cells([&](int i, int j) {
            largest = std::max(largest, std::abs(a.at(c, i, j)));
            worst = std::max(worst, std::abs(a.at(c, i, j) - b.at(c, i + di, j)));
        });
        share[c] = largest > 0.0f ? worst / largest : 0.0f;
    }
    return share;
}

TEST_F(ReferenceIndependenceTest, AFarLowCellThatMovesS0LeavesTheBlockAlone) {
    const auto block = [](int i, int j) { return in_block(i, j) ? 200.0f : 10.0f; };
    const auto with_low_corner = [&](int i, int j) { return i == 32 && j == 32 ? 0.625f : block(i, j); };
    const auto block_cells = [](const auto& visit) {
        for (int i = kBlockFirst; i <= kBlockLast; ++i)
            for (int j = kBlockFirst; j <= kBlockLast; ++j) visit(i, j);
    };
    for (const char* polarization : {"x", "y"}) {
        SCOPED_TRACE(polarization);
        const TotalFields plain = run(whole_grid_deck("Block", kBlockGrid, kBlockGrid, 10.0f, block), kBlockGrid,
                                      kBlockGrid, "plain", polarization);
        const TotalFields low =
            run(whole_grid_deck("Block and a far low cell", kBlockGrid, kBlockGrid, 10.0f, with_low_corner), kBlockGrid,
                kBlockGrid, "low", polarization);
        const std::array<float, 5> change = largest_changes(plain, low, 0, block_cells);
        for (int c = 0; c < 5; ++c) {
            EXPECT_LT(change[c], 1e-3f) << kFieldNames[c];
            std::printf("far low cell, %s: %s changes by %.2e of its largest value\n", polarization, kFieldNames[c],
                        change[c]);
        }
    }
}

// A strip of 200 S, 24 km wide, across the whole grid along y: its scattered field decays
// slowly across it, so the cells of the normal conductance beside it must act as the sheet
// beyond the grid does. Margins of 20 and 60 km give the same fields on their common cells.
TEST_F(ReferenceIndependenceTest, TheMarginBesideALongStripDoesNotChangeItsFields) {
    constexpr int kWidth = 12, kNy = 64;
    const auto strip = [](int margin) {
        return [margin](int i, int) { return i > margin && i <= margin + kWidth ? 200.0f : 10.0f; };
    };
    constexpr int kNarrow = 10, kWide = 30;  // cells of 2 km beside the strip
    const auto common_cells = [](const auto& visit) {
        for (int i = 1; i <= 2 * kNarrow + kWidth; ++i)
            for (int j = 1; j <= kNy; ++j) visit(i, j);
    };
    for (const char* polarization : {"x", "y"}) {
        SCOPED_TRACE(polarization);
        const int nx_narrow = 2 * kNarrow + kWidth, nx_wide = 2 * kWide + kWidth;
        const TotalFields narrow = run(whole_grid_deck("Strip", nx_narrow, kNy, 10.0f, strip(kNarrow)), nx_narrow, kNy,
                                       "narrow", polarization);
        const TotalFields wide =
            run(whole_grid_deck("Strip", nx_wide, kNy, 10.0f, strip(kWide)), nx_wide, kNy, "wide", polarization);
        const std::array<float, 5> change = largest_changes(narrow, wide, kWide - kNarrow, common_cells);
        for (int c = 0; c < 5; ++c) {
            EXPECT_LT(change[c], 1e-3f) << kFieldNames[c];
            std::printf("margin 20 km against 60 km, %s: %s differs by %.2e of its largest value\n", polarization,
                        kFieldNames[c], change[c]);
        }
    }
}
// An ocean of 3000 S beside land of 1 S, the normal conductance: the contrast against the normal
// sheet is 0.9993, where a fixed-point iteration stalls. The run must reach EPS0 = 1e-4 and 1e-6
// well within IT_MAX, and EPS must never be anything but a finite number.
TEST_F(ReferenceIndependenceTest, TheOceanBesideLandConverges) {
    const auto ocean = [](int i, int) { return i <= 16 ? 3000.0f : 1.0f; };
    put_file("model.dat", whole_grid_deck("Ocean and land", 32, 32, 1.0f, ocean));
    for (const char* limits : {"1.e-4 300", "1.e-6 300"}) {
        SCOPED_TRACE(limits);
        for (const char* file : {"OCEAN.PRN", "ocean.wkf", "ocean.wkg"}) fs::remove(file);
        const RunResult r = run_engine(grid_answers(32, 32, "ocean", "x", "100.", limits));
        ASSERT_EQ(r.status, 0) << r.message << r.screen;
        EXPECT_EQ(r.screen.find("stopped at IT_MAX"), std::string::npos) << r.screen;
        EXPECT_EQ(r.screen.find("nan"), std::string::npos);
        EXPECT_EQ(r.screen.find("NaN"), std::string::npos);
        const std::size_t last = r.screen.rfind(" EPS=");
        ASSERT_NE(last, std::string::npos);
        EXPECT_LT(std::abs(std::stod(r.screen.substr(last + 5, 11))), std::stod(limits)) << r.screen.substr(last);
    }
}

// At T = 1e-6 s the sample deck's 2 km cells are some 10⁵ induction lengths of the sheet wide,
// and the cell-averaged operator is no contraction: a fixed-point iteration grew there by a
// fifth a pass. The Krylov solver needs no contraction and converges.
TEST_F(ReferenceIndependenceTest, AVeryShortPeriodConverges) {
    put_file("block32.dat", sample_deck());
    const RunResult r =
        run_engine(replaced(replaced(sample_answers_x(), "\n100.\n", "\n1.e-6\n"), "1.e-4 40", "1.e-4 60"));
    ASSERT_EQ(r.status, 0) << r.message << r.screen;
    EXPECT_EQ(r.screen.find("stopped at IT_MAX"), std::string::npos) << r.screen;
    const std::size_t last = r.screen.rfind(" EPS=");
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(std::abs(std::stod(r.screen.substr(last + 5, 11))), 1e-4) << r.screen.substr(last);
}

}  // namespace
}  // namespace sheet::engine::testing
