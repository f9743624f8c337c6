// One period sweep of 8 periods on a 128 × 128 grid, both polarizations, and the responses at two
// points, by one of the two roads a sweep can take; a timer of whole processes compares them:
//
//   sweep_core_bench core THREADS              in memory: the deck read once, per period one
//                                              operator (one kernel step) and two solves on it
//   sweep_core_bench files THREADS SHEETMODEL  through files: per period the modelling program run
//                                              twice on piped answers (the X run writes the kernel
//                                              file, the Y run reuses it), the results read back
//                                              from the two work files
//
// THREADS is the number of threads of each solve (0: all processors). Both roads write the same
// responses to the standard output, so that their results can be compared too.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/answer_files.hpp"
#include "batch/period_solve.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace sheet;
using namespace sheet::batch;

constexpr int kCells = 128;
const std::vector<float> kPeriods{1.0F, 3.0F, 10.0F, 30.0F, 100.0F, 300.0F, 1000.0F, 3000.0F};

// A 16 × 16 region in the middle of the grid: 10 S round an 8 × 8 block of 200 S.
std::string model_deck() {
    std::string deck = "Block of 200 S in a 10 S sheet, 128 x 128 grid\n"
                       "&GEN_DESCRIPTION\n  ILN=16, JLN=16, DX=2000., DY=2000., NPOINT=0\n&END\n"
                       "&EMBED_STRUCTURE\n  NLAYER=2, DZ=0., 20000., SIGMA=0., 0.002, 0.05\n&END\n"
                       "&INHOM_COND_LAYER\n  IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000.\n&END\n";
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            deck += (row / 4 == 1 || row / 4 == 2) && (column / 4 == 1 || column / 4 == 2) ? "  200.0" : "   10.0";
        }
        deck += '\n';
    }
    return deck;
}

// A fresh folder with the deck and the point deck, as the sweep's current folder.
fs::path prepare_folder() {
    const fs::path folder = fs::temp_directory_path() / ("sweep_core_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "model.dat") << model_deck();
    std::ofstream(folder / "points.dat")
        << " &OUTPUT_POINTS NDIAG=2, PDG='Block','Far', IDG=64,10, JDG=64,10, NBASE=2 &END\n";
    fs::current_path(folder);
    return folder;
}

SweepSetup sweep_setup() {
    SweepSetup setup;
    setup.mesh = {kCells, kCells};
    setup.DATAFN = NameField(NameField::kShortWidth, "model.dat");
    setup.PointFn = NameField(NameField::kShortWidth, "points.dat");
    return setup;
}

void print(const PeriodResult& result) {
    for (const PointTransfer& p : result.points) {
        std::printf("%8g %-6s Zxy %.6e %.6e Zyx %.6e %.6e\n", result.period, p.name.c_str(), p.Z[1].real(),
                    p.Z[1].imag(), p.Z[2].real(), p.Z[2].imag());
    }
}

void core_road(const SweepSetup& setup, int threads) {
    const SweepDeck deck = read_sweep_deck(setup);
    for (const float T : kPeriods) {
        const PeriodFields fields = solve_period(deck.model, T, threads);
        print(period_result(SolvedPeriod{deck.model, deck.title, fields.x, fields.y}, setup.PointFn, T));
    }
}

// Runs the modelling program with `answers` on its standard input and its screen thrown away.
bool run_engine(const std::string& sheetmodel, const std::string& answers, const std::string& threads) {
    std::ofstream("answers.txt") << answers;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "answers.txt", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env{"SHEET_THREADS=" + threads};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("SHEET_THREADS=") && !text.starts_with("OMP_NUM_THREADS=")) env.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& text : env) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = sheetmodel;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool file_road(const SweepSetup& setup, int threads, const std::string& sheetmodel) {
    for (std::size_t n = 0; n < kPeriods.size(); ++n) {
        const PeriodFiles files(static_cast<int>(n) + 1);
        const EngineRun run{setup.mesh.NX, setup.mesh.NY, setup.DATAFN, kPeriods[n]};
        for (const Polarization pol : {Polarization::X, Polarization::Y}) {
            if (!run_engine(sheetmodel, engine_answers(run, files, pol), std::to_string(threads))) return false;
        }
        print(period_result(NameField(NameField::kShortWidth, files.work_x),
                            NameField(NameField::kShortWidth, files.work_y), setup.PointFn, kPeriods[n]));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string road = argc > 1 ? argv[1] : "";
    if ((road != "core" || argc != 3) && (road != "files" || argc != 4)) {
        std::fprintf(stderr, "usage: sweep_core_bench core THREADS | files THREADS SHEETMODEL\n");
        return 2;
    }
    int threads = std::atoi(argv[2]);
    if (threads < 1) threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const std::string sheetmodel = road == "files" ? fs::absolute(argv[3]).string() : "";
    const fs::path start = fs::current_path();
    const fs::path folder = prepare_folder();
    bool done = true;
    try {
        if (road == "core") {
            core_road(sweep_setup(), threads);
        } else {
            done = file_road(sweep_setup(), threads, sheetmodel);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        done = false;
    }
    fs::current_path(start);
    fs::remove_all(folder);
    return done ? 0 : 1;
}
