// Whole electric-dipole runs of the modelling program: the answer must not depend on the grid's
// extent (cells of the normal conductance added around the model) nor on a conductive cell far
// from the dipole, and a run restarted at step 1, 2 or 3 gives the answer of the run from the
// start. Earth and source are those of a conductive block beside an x-directed dipole (10 S
// sheet, 10 km of 0.01 S/m over 30 km of 0.001 S/m on a 0.1 S/m half-space, T = 10 s, the
// magnetic field 100 m above the sheet), on 4 km cells so that the runs stay small.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/work_file.hpp"
#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

using cfloat = std::complex<float>;

constexpr int kNx = 32, kNy = 16;  // the model's grid; the padded grid adds kMargin cells on every side
constexpr int kMargin = 8;
constexpr int kDipoleI = 14, kDipoleJ = 8;  // in the model's grid

// The model: an nx × ny region of 4 km cells whose conductance `conductance(i, j)` gives, with
// one x-directed dipole of 1 A/m at (di, dj) of the region (by default the model's kNx × kNy).
std::string deck(const std::function<float(int, int)>& conductance, int nx = kNx, int ny = kNy, int di = kDipoleI,
                 int dj = kDipoleJ) {
    std::string d =
        "Electric dipole beside a block\n"
        "&GEN_DESCRIPTION ILN=" +
        std::to_string(nx) + ", JLN=" + std::to_string(ny) +
        ", DX=4000., DY=4000. &END\n"
        "&EMBED_STRUCTURE NLAYER=3, DZ=0., 10000., 30000., SIGMA=0., 0.01, 0.001, 0.1 &END\n"
        "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=0.1, SMAX=1000.,"
        " NS_DPL=1, AJSMLT=1., ZRECV=-100., IS_DPL=" +
        std::to_string(di) + ", JS_DPL=" + std::to_string(dj) + ", RE_PX=1. &END\n";
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) d += std::to_string(conductance(i, j)) + " ";
        d += "\n";
    }
    return d;
}

float block(int i, int j) { return i >= 17 && i <= 20 && j >= 7 && j <= 10 ? 200.0f : 10.0f; }
float uniform(int, int) { return 10.0f; }
float remote_cell(int i, int j) { return i == kDipoleI + 13 && j == kDipoleJ ? 200.0f : 10.0f; }

std::string answers(int nx, int ny, const std::string& name, int step) {
    std::string a = std::to_string(nx) + " " + std::to_string(ny) + "\ndummy\nmodel.dat\n" + name + "\n" + name +
                    "\nintledip\n" + std::to_string(step) + "\n1.e-6 80\n";
    return step <= 0 ? a + "10.\n" : a;
}

// The five fields of a work file (Ex, Ey at the sheet, Hx, Hy, Hz at the receiver level).
struct Fields {
    int nx = 0, ny = 0;
    std::array<std::vector<cfloat>, 5> c;
    cfloat at(int component, int i, int j) const {
        return c[component][static_cast<std::size_t>((i - 1) * ny + j - 1)];
    }
};

constexpr std::array<const char*, 5> kNames{"Ex", "Ey", "Hx", "Hy", "Hz"};

class ElectricDipoleRunTest : public SpineTest {
protected:
    Fields run(const std::function<float(int, int)>& conductance, int nx, int ny, const std::string& name,
               int step = 0) {
        return run_deck(deck(conductance), nx, ny, name, step);
    }

    Fields run_deck(const std::string& text, int nx, int ny, const std::string& name, int step = 0) {
        put_file("model.dat", text);
        const RunResult r = run_engine(answers(nx, ny, name, step));
        EXPECT_EQ(r.status, 0) << r.message << r.screen;
        return read(name + ".wkf", nx, ny);
    }

    Fields read(const std::string& file, int nx, int ny) const {
        const WorkFilePlan w = record_plan(nx * ny).work;
        const std::array<std::int32_t, 5> records{w.total_ex, w.total_ey, w.total_hx, w.total_hy, w.total_hz};
        const std::size_t n = static_cast<std::size_t>(nx) * ny;
        Fields f{nx, ny, {}};
        for (std::size_t k = 0; k < 5; ++k) {
            const std::vector<float> re = work_words(file, records[k], n), im = work_words(file, records[k], n, n);
            for (std::size_t e = 0; e < n; ++e) f.c[k].emplace_back(re[e], im[e]);
        }
        return f;
    }
};

int distance_from_dipole(int i, int j) { return std::max(std::abs(i - kDipoleI), std::abs(j - kDipoleJ)); }

// Cells of the model grid that a comparison visits.
template <class Visit>
void for_cells(int nearest, int farthest, Visit visit) {
    for (int i = 1; i <= kNx; ++i)
        for (int j = 1; j <= kNy; ++j)
            if (const int d = distance_from_dipole(i, j); d >= nearest && d <= farthest) visit(i, j);
}

// The padding of normal cells, alone and with one low cell in its far corner: that cell moves
// S0 from 44.7 S to 11.2 S, which must not change the answer either.
TEST_F(ElectricDipoleRunTest, NormalCellsAroundTheModelLeaveItsFieldsAlone) {
    const Fields model = run(block, kNx, kNy, "model");
    constexpr int kPx = kNx + 2 * kMargin, kPy = kNy + 2 * kMargin;
    const auto padded_block = [](float corner) {
        return [corner](int i, int j) {
            if (i == 1 && j == 1) return corner;
            const int mi = i - kMargin, mj = j - kMargin;
            return mi >= 1 && mi <= kNx && mj >= 1 && mj <= kNy ? block(mi, mj) : 10.0f;
        };
    };
    for (const float corner : {10.0f, 0.625f}) {
        SCOPED_TRACE("corner cell of " + std::to_string(corner) + " S");
        const Fields padded =
            run_deck(deck(padded_block(corner), kPx, kPy, kDipoleI + kMargin, kDipoleJ + kMargin), kPx, kPy, "padded");
        for (int c = 0; c < 5; ++c) {
            float largest = 0.0f, worst = 0.0f;
            for_cells(3, kNx, [&](int i, int j) {
                largest = std::max(largest, std::abs(model.at(c, i, j)));
                worst = std::max(worst, std::abs(model.at(c, i, j) - padded.at(c, i + kMargin, j + kMargin)));
            });
            ASSERT_GT(largest, 0.0f) << kNames[c];
            EXPECT_LT(worst, 1e-4f * largest) << kNames[c];
            std::printf("padding, corner %g S: %s changes by %.2e of its largest value\n", corner, kNames[c],
                        worst / largest);
        }
    }
}

// Each cell against the magnitude of its field vector (E or H) in the uniform sheet: components
// that vanish there by symmetry are held to the same share of the field.
TEST_F(ElectricDipoleRunTest, ARemoteConductiveCellLeavesTheNearFieldAlone) {
    const Fields sheet = run(uniform, kNx, kNy, "uniform");
    const Fields remote = run(remote_cell, kNx, kNy, "remote");
    std::array<float, 5> worst{};
    for_cells(0, 5, [&](int i, int j) {
        const float e = std::hypot(std::abs(sheet.at(0, i, j)), std::abs(sheet.at(1, i, j)));
        const float h =
            std::hypot(std::abs(sheet.at(2, i, j)), std::abs(sheet.at(3, i, j)), std::abs(sheet.at(4, i, j)));
        for (int c = 0; c < 5; ++c) {
            const float change = std::abs(remote.at(c, i, j) - sheet.at(c, i, j)) / (c < 2 ? e : h);
            worst[c] = std::max(worst[c], change);
            EXPECT_LT(change, 5e-3f) << kNames[c] << " at (" << i << ", " << j << ")";
        }
    });
    for (int c = 0; c < 5; ++c) std::printf("remote cell: %s changes by %.2e\n", kNames[c], worst[c]);
}

// The impressed currents stay where model input put them, and the steps left in the files by the
// first run give the same fields again: step 1 (on a work
// file whose run stopped after the set-up) recomputes the normal fields from the impressed
// currents, which stay in the work file; step 2 goes on from the converged iterate; step 3
// synthesises the output again.
TEST_F(ElectricDipoleRunTest, ARestartGivesTheFieldsOfTheRunFromTheStart) {
    const Fields first = run(block, kNx, kNy, "model");
    // The source planes still hold the impressed current density: 1 A/m along x at the dipole.
    const WorkFilePlan w = record_plan(kNx * kNy).work;
    const std::size_t n = static_cast<std::size_t>(kNx) * kNy, dipole = (kDipoleI - 1) * kNy + kDipoleJ - 1;
    for (const auto& [record, value] : {std::pair{w.source_x, 1.0f}, std::pair{w.source_y, 0.0f}}) {
        const std::vector<float> re = work_words("model.wkf", record, n), im = work_words("model.wkf", record, n, n);
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_EQ(re[k], k == dipole ? value : 0.0f) << "record " << record << " word " << k;
            ASSERT_EQ(im[k], 0.0f) << "record " << record << " word " << k;
        }
    }
    for (const int step : {1, 2, 3}) {
        if (step == 1) {
            std::fstream file(dir_ / "model.wkf", std::ios::in | std::ios::out | std::ios::binary);
            file.write("   0", 4);
        }
        const Fields again = run(block, kNx, kNy, "model", step);
        for (int c = 0; c < 5; ++c) {
            float largest = 0.0f, worst = 0.0f;
            for_cells(0, kNx, [&](int i, int j) {
                largest = std::max(largest, std::abs(first.at(c, i, j)));
                worst = std::max(worst, std::abs(first.at(c, i, j) - again.at(c, i, j)));
            });
            EXPECT_LE(worst, 1e-5f * largest) << "restart at step " << step << ", " << kNames[c];
        }
    }
}

}  // namespace
}  // namespace sheet::engine::testing
