// Running the magnetic-dipole step on its own: a work file in a folder of the test's own, the
// moment planes written where model input leaves them, the step, and its five records read back.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/model/model_planes.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/sources/mdip_sources.hpp"

namespace sheet::engine::testing {

namespace fs = std::filesystem;

// One dipole of the deck: cell, level and moment (A·m²).
struct DeckDipole {
    int i, j;
    float z;
    std::array<std::complex<float>, 3> m;
};

// A complex grid plane, y index fastest (element (i, j) at cell_index(i, j, NY)).
struct Plane {
    std::vector<float> re, im;
    std::complex<float> at(int i, int j, int NY) const {
        const std::size_t k = cell_index(i, j, NY);
        return {re[k], im[k]};
    }
};

// The five records the step writes.
struct StepRecords {
    Plane ex, ey, hx, hy, hz;
    bool filters_after = false;  // the run holds filter tables after the step
};

// The model of the tests: NX × NY cells of DX × DY, Snorm over a layered section, ZRECV.
struct StepModel {
    int NX = 32, NY = 16;
    float DX = 1000.0f, DY = 800.0f;
    float T = 10.0f, Snorm = 100.0f, ZRECV = -200.0f;
    double DZ0 = 0.0;
    std::vector<double> dz{0.0, 1500.0, 4000.0, 0.0};  // DZ(1) = DZ0 is set from DZ0
    std::vector<double> sigma{0.0, 0.01, 0.1, 0.02};
};

class MdipStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("mdip_") + info->test_suite_name() + "_" + info->name() + "_" +
                           std::to_string(std::random_device{}());
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / name;
        fs::create_directories(dir_);
        previous_ = fs::current_path();
        fs::current_path(dir_);  // the store takes short file names
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // Model input's part: the dipole list in the model and the moment planes (a later dipole in
    // a cell replaces an earlier one there); then the step, with or without filter tables left
    // in the run (by a kernel step of the same program run).
    StepRecords run_step(const StepModel& s, const std::vector<DeckDipole>& dipoles, bool filters_before = false) {
        Model m = grid_model(s.NX, s.NY);
        m.DX = s.DX;
        m.DY = s.DY;
        m.DXDY = s.DX * s.DY;
        m.T = s.T;
        m.Snorm = s.Snorm;
        m.ZRECV = s.ZRECV;
        m.NLAYER = static_cast<int>(s.sigma.size()) - 1;
        for (std::size_t k = 0; k < s.sigma.size(); ++k) {
            m.DZ[k] = s.dz[k];
            m.SIGMA[k] = s.sigma[k];
        }
        m.DZ[0] = m.DZ0 = s.DZ0;
        m.NS_DPL = static_cast<int>(dipoles.size());
        const std::size_t n = static_cast<std::size_t>(s.NX) * s.NY;
        std::array<Plane, 3> moments;
        for (Plane& p : moments) p = {std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
        for (std::size_t k = 0; k < dipoles.size(); ++k) {
            const DeckDipole& d = dipoles[k];
            m.IS_DPL[k] = d.i;
            m.JS_DPL[k] = d.j;
            m.ZS_DPL[k] = d.z;
            for (int c = 0; c < 3; ++c) {
                moments[c].re[cell_index(d.i, d.j, s.NY)] = d.m[c].real();
                moments[c].im[cell_index(d.i, d.j, s.NY)] = d.m[c].imag();
            }
        }
        RunFiles files(grid_shape(m));
        Workspace workspace(grid_shape(m), fft::thread_count_from_environment());
        files.work.name = "mdip.wkf";
        EXPECT_EQ(files.work.store().open('n', files.work.name), RecordStore::kOk);
        const WorkFilePlan& w = files.work.plan();
        PlaneFile file = files.work.by_record();
        file.write(w.normal_hx, moments[0].re, moments[0].im);
        file.write(w.normal_hy, moments[1].re, moments[1].im);
        file.write(w.normal_hz, moments[2].re, moments[2].im);
        if (filters_before) workspace.filters.emplace();

        StepRecords out;
        run_mdip_sources(m, files.work, workspace);
        out.filters_after = workspace.filters.has_value();
        const auto read = [&](std::int32_t record) {
            Plane p{std::vector<float>(n), std::vector<float>(n)};
            file.read(record, p.re, p.im);
            return p;
        };
        out.ex = read(w.source_x);
        out.ey = read(w.source_y);
        out.hx = read(w.normal_hx);
        out.hy = read(w.normal_hy);
        out.hz = read(w.normal_hz);
        files.work.store().close();
        return out;
    }

    fs::path dir_, previous_;
};

}  // namespace sheet::engine::testing
