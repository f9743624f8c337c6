// The solver on three models where the reference conductance mattered: pass counts and whole-run
// times to EPS0 = 1e-4 and 1e-6, polarization X.
//   block: 16 km × 16 km of 200 S in a 10 S sheet, 2 km cells, 32 × 32 (and the same block on
//          0.5 km cells, 128 × 128);
//   strip: 24 km of 200 S in a 10 S sheet across a 32 × 512 grid of 2 km cells;
//   ocean: half of a 64 × 64 grid of 2 km cells at 3000 S, the other half at 1 S = SNRM, T = 100 s.
// The earth is that of the accuracy study (10 km of 0.01 S/m and 30 km of 0.001 S/m on a 0.1 S/m
// half-space); T = 10 s but for the ocean. Each run goes through the program's own dialogue in a
// folder under the system's temporary folder (removed at the end); the time is the median of
// three runs' wall-clock times. Usage: solver_models_bench
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/run/sheetmodel.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Model {
    const char* name;
    int nx, ny;
    float cell, snrm;
    const char* period;
    std::function<float(int, int)> conductance;
};

std::string deck(const Model& m) {
    std::ostringstream d;
    d << m.name << "\n&GEN_DESCRIPTION ILN=" << m.nx << ", JLN=" << m.ny << ", DX=" << m.cell << ", DY=" << m.cell
      << " &END\n&EMBED_STRUCTURE NLAYER=3, DZ=0., 10000., 30000., SIGMA=0., 0.01, 0.001, 0.1 &END\n"
      << "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=" << m.snrm << ", SMIN=0.1, SMAX=10000. &END\n";
    for (int i = 1; i <= m.nx; ++i) {
        for (int j = 1; j <= m.ny; ++j) d << m.conductance(i, j) << " ";
        d << "\n";
    }
    return d.str();
}

struct Outcome {
    int passes = 0;
    double seconds = 0.0;
    bool converged = false;
};

Outcome run(const Model& m, const char* eps0) {
    for (const char* f : {"RUN.PRN", "run.wkf", "run.wkg"}) fs::remove(f);
    std::istringstream keyboard(std::to_string(m.nx) + " " + std::to_string(m.ny) +
                                "\nrun\nmodel.dat\nrun\nrun\nintllocl\n0\n" + eps0 + " 2000\n" + m.period + "\nx\n");
    std::ostringstream screen;
    const Clock::time_point start = Clock::now();
    sheet::engine::run_sheetmodel(keyboard, screen);
    Outcome o;
    o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string text = screen.str();
    for (std::size_t at = text.find(" ANORM="); at != std::string::npos; at = text.find(" ANORM=", at + 1)) ++o.passes;
    --o.passes;  // the line of the initial approximation
    o.converged = text.find("stopped at IT_MAX") == std::string::npos;
    return o;
}

}  // namespace

int main() {
    const fs::path home = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("solver_models_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    const std::vector<Model> models{
        {"block", 32, 32, 2000.0f, 10.0f, "10.",
         [](int i, int j) { return i >= 13 && i <= 20 && j >= 13 && j <= 20 ? 200.0f : 10.0f; }},
        {"block128", 128, 128, 500.0f, 10.0f, "10.",
         [](int i, int j) { return i >= 49 && i <= 80 && j >= 49 && j <= 80 ? 200.0f : 10.0f; }},
        {"strip", 32, 512, 2000.0f, 10.0f, "10.", [](int i, int) { return i >= 11 && i <= 22 ? 200.0f : 10.0f; }},
        {"ocean", 64, 64, 2000.0f, 1.0f, "100.", [](int i, int) { return i <= 32 ? 3000.0f : 1.0f; }},
    };
    std::printf("%-10s %-6s %7s %10s  %s\n", "model", "EPS0", "passes", "wall (s)", "");
    for (const Model& m : models) {
        std::ofstream(folder / "model.dat") << deck(m);
        for (const char* eps0 : {"1.e-4", "1.e-6"}) {
            std::vector<double> times;
            Outcome o;
            for (int k = 0; k < 3; ++k) {
                o = run(m, eps0);
                times.push_back(o.seconds);
            }
            std::sort(times.begin(), times.end());
            std::printf("%-10s %-6s %7d %10.3f  %s\n", m.name, eps0, o.passes, times[1],
                        o.converged ? "" : "(stopped at IT_MAX)");
        }
    }
    fs::current_path(home);
    fs::remove_all(folder);
    return 0;
}
