// The engine core's solve gives the fields that the modelling program writes to its work file for
// the example decks, to the last bit with the same thread count: the plane wave (both
// polarizations, the second on a reused kernel file), electric dipoles and magnetic dipoles.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/solve.hpp"
#include "engine/files/run_files.hpp"
#include "engine/solve/grid_planes.hpp"
#include "spine_fixture.hpp"

namespace sheet::engine::testing {
namespace {

// Each entry is one example run. Its answer files are run in a cleared folder, one after another.
// The core is then solved from `model`, `period`, `controls` and `source`, and the resulting field
// planes must match the last work file bit for bit.
struct ExampleRun {
    const char* name;
    const char* deck;                  // in examples/
    std::vector<const char*> answers;  // in examples/, run in this order; the last one's work file is compared
    const char* work_file;
    // S and Sn stay empty in the table. The test fills them from the work file, so the core sees
    // the same conductance planes that the program wrote.
    core::Model model;  // S and Sn are taken from the work file
    float period;
    core::Controls controls;
    core::Source source;
    // False for the electric dipole. Its source planes hold current densities rather than the
    // normal electric field, so the test skips comparing Ex_normal and Ey_normal for that run.
    bool normal_e_in_work_file;  // an electric-dipole run keeps the current densities there
};

// Sets only the grid, Snorm, the layered earth and the receiver level, which defaults to 0. The
// mdip_loop run passes -1. S and Sn are left empty for the test to fill.
core::Model model(core::Grid grid, float Snorm, core::LayeredEarth earth, float receiver_level = 0.0f) {
    core::Model m;
    m.grid = grid;
    m.Snorm = Snorm;
    m.earth = std::move(earth);
    m.receiver_level = receiver_level;
    return m;
}

// The loop of mdip_loop.dat: region cells 3..5 both ways, the region at grid column 13 and row 5.
std::vector<core::MagneticDipole> loop_dipoles() {
    // Holds nine dipoles, one for each region cell of the 3 x 3 loop. Each has the same -2.0f
    // value and the moment 1e5 * -1 with a zero imaginary part.
    std::vector<core::MagneticDipole> loop;
    // Region cell i lies at grid column i + 12 and region row j at grid row j + 4. So region cells
    // 3..5 land on columns 15..17 and rows 7..9.
    for (int j = 3; j <= 5; ++j)
        for (int i = 3; i <= 5; ++i) loop.push_back({i + 12, j + 4, -2.0f, {}, {}, {1e5f * -1.0f, 0.0f}});
    return loop;
}

// The first two runs share the block32 model and differ only in the plane wave's angle, 0 or 90
// degrees. The second run's list replays the X answers first, so its Y run finds the kernel file
// that the X run wrote.
std::vector<ExampleRun> example_runs() {
    const core::Model block32 = model({32, 32, 5000.0f, 5000.0f}, 10.0f, {0.0, {20000.0, 80000.0}, {0.002, 0.05, 0.5}});
    return {
        {"block32 X",
         "block32.dat",
         {"block32_x.ans"},
         "block32_x.wkf",
         block32,
         100.0f,
         {1e-4f, 40},
         core::PlaneWave{0.0f},
         true},
        {"block32 Y on the kernel file of X",
         "block32.dat",
         {"block32_x.ans", "block32_y.ans"},
         "block32_y.wkf",
         block32,
         100.0f,
         {1e-4f, 40},
         core::PlaneWave{90.0f},
         true},
        {"edip_line",
         "edip_line.dat",
         {"edip_line.ans"},
         "edip_line.wkf",
         model({32, 16, 1000.0f, 1000.0f}, 5.0f, {0.0, {2000.0, 20000.0}, {0.005, 0.001, 0.05}}),
         1.0f,
         {1e-4f, 50},
         std::vector{core::ElectricDipole{8, 8, {1e-3f * 1.0f, 0.0f}, {}}},
         false},
        {"mdip_loop",
         "mdip_loop.dat",
         {"mdip_loop.ans"},
         "mdip_loop.wkf",
         model({32, 16, 100.0f, 100.0f}, 0.5f, {0.0, {}, {0.01}}, -1.0f),
         0.01f,
         {1e-4f, 50},
         loop_dipoles(),
         true},
    };
}

// Reads the whole file in binary mode. If the file cannot be opened, the stream yields no
// characters and the result is an empty string.
std::string example(const char* file) {
    std::ifstream in(fs::path(SUITE_SOURCE_DIR) / "examples" / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A work file's planes, read as the programs read them.
class WorkPlanes {
public:
    // Sizes the run files to the grid, names the work file and opens its store. The destructor
    // closes the store, so each WorkPlanes reads exactly one file for its lifetime.
    WorkPlanes(const char* name, const core::Grid& grid) : files_({grid.NX, grid.NY}), NXY_(grid.cells()) {
        files_.work.name = name;
        files_.work.store().open('o', name);
    }
    ~WorkPlanes() { files_.work.store().close(); }

    // Takes a pointer to a WorkFile member that reads one real plane of NXY floats. This lets one
    // helper serve both read_conductance and read_normal_conductance.
    std::vector<float> real(void (WorkFile::*read)(std::span<float>) const) const {
        std::vector<float> p(NXY_);
        (files_.work.*read)(p);
        return p;
    }
    // Reads a component's real and imaginary planes into a plane pair. It then interleaves them so
    // that entry k is {re[k], im[k]}, the layout the core's fields use.
    core::GridValues complex(void (WorkFile::*read)(Component, fft::PlaneView) const, Component c) const {
        GridPlanePair p(NXY_);
        (files_.work.*read)(c, p.view());
        core::GridValues v(NXY_);
        for (std::size_t k = 0; k < NXY_; ++k) v[k] = {p.re[k], p.im[k]};
        return v;
    }

private:
    RunFiles files_;
    std::size_t NXY_;
};

// Compares raw bytes rather than values. A -0.0 against 0.0 therefore fails, and two NaNs pass
// only with identical bits, which is stricter than operator==.
bool same_bits(const core::GridValues& a, const core::GridValues& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

class CoreSolveRuns : public SpineTest {};

TEST_F(CoreSolveRuns, EqualTheWorkFilesOfTheExampleDecksBitForBit) {
    for (const ExampleRun& e : example_runs()) {
        SCOPED_TRACE(e.name);
        // Clears the folder so that no earlier run's kernel or work file can be picked up. The
        // reused kernel in the second case comes only from its own X answers.
        for (const fs::directory_entry& left : fs::directory_iterator(dir_)) fs::remove_all(left.path());
        put_file(e.deck, example(e.deck));
        for (const char* answers : e.answers) {
            // One thread, matching the core operator below; the bit-for-bit match holds only for
            // the same thread count.
            const RunResult r = run_program(example(answers), "sheetmodel", {{"SHEET_THREADS", "1"}});
            ASSERT_EQ(r.status, 0) << r.screen;
        }
        const WorkPlanes work(e.work_file, e.model.grid);
        core::Model m = e.model;
        // The program's conductance planes go into the model so that both sides start from
        // identical S and Sn.
        m.S = work.real(&WorkFile::read_conductance);
        m.Sn = work.real(&WorkFile::read_normal_conductance);

        // The operator is built for the run's period with one thread.
        const core::Fields f = core::solve(core::Operator(m, e.period, 1), m, e.source, e.controls);
        EXPECT_TRUE(f.converged);
        EXPECT_TRUE(same_bits(f.Ex, work.complex(&WorkFile::read_total_e, Component::x))) << "Ex";
        EXPECT_TRUE(same_bits(f.Ey, work.complex(&WorkFile::read_total_e, Component::y))) << "Ey";
        EXPECT_TRUE(same_bits(f.Hx, work.complex(&WorkFile::read_total_h, Component::x))) << "Hx";
        EXPECT_TRUE(same_bits(f.Hy, work.complex(&WorkFile::read_total_h, Component::y))) << "Hy";
        EXPECT_TRUE(same_bits(f.Hz, work.complex(&WorkFile::read_total_h, Component::z))) << "Hz";
        EXPECT_TRUE(same_bits(f.Hx_normal, work.complex(&WorkFile::read_normal_h, Component::x))) << "Hx normal";
        EXPECT_TRUE(same_bits(f.Hy_normal, work.complex(&WorkFile::read_normal_h, Component::y))) << "Hy normal";
        EXPECT_TRUE(same_bits(f.Hz_normal, work.complex(&WorkFile::read_normal_h, Component::z))) << "Hz normal";
        if (e.normal_e_in_work_file) {
            EXPECT_TRUE(same_bits(f.Ex_normal, work.complex(&WorkFile::read_source, Component::x))) << "Ex normal";
            EXPECT_TRUE(same_bits(f.Ey_normal, work.complex(&WorkFile::read_source, Component::y))) << "Ey normal";
        }
    }
}

}  // namespace
}  // namespace sheet::engine::testing
