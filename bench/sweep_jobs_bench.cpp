// Wall time of a period sweep of 8 periods on a 128 × 128 grid run one period at a time, with
// --jobs N, or under MPI. Each call runs one whole sweep of the `sheetbatch` program in a fresh
// folder (the reports of a sweep must be new) and removes it afterwards, so that a timer of
// whole processes can compare the ways against each other:
//
//   sweep_jobs_bench SHEETBATCH [ARG ...]                      one sweep, e.g. --jobs 2
//   sweep_jobs_bench MPIRUN -n 2 SHEETBATCH --mpi              one sweep on two MPI ranks
//
// Without arguments it runs the serial sweep and the sweep with --jobs 2 of the sheetbatch
// beside it, once each, and prints both times and their ratio.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kCells = 128;
constexpr int kBlock = 16;  // the conductive block in the middle of the sheet

std::string model_deck()
{
    std::string deck = "Conductive block in a 10 S sheet, 128 x 128 grid\n"
                       "&GEN_DESCRIPTION\n  ILN=" + std::to_string(kBlock) + ", JLN=" + std::to_string(kBlock) +
                       ", DX=2000., DY=2000., NPOINT=0\n&END\n"
                       "&EMBED_STRUCTURE\n  NLAYER=2, DZ=0., 20000., SIGMA=0., 0.002, 0.05\n&END\n"
                       "&INHOM_COND_LAYER\n  IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000.\n&END\n";
    for (int i = 0; i < kBlock; ++i) {
        for (int j = 0; j < kBlock; ++j) {
            const bool inner = i >= 4 && i < 12 && j >= 4 && j < 12;
            deck += inner ? "  200.0" : "   10.0";
        }
        deck += '\n';
    }
    return deck;
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// A fresh folder with the deck, the eight periods, the points and the answers of the dialogue.
fs::path prepare()
{
    const fs::path folder = fs::temp_directory_path() / ("sweep_jobs_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    write(folder / "model.dat", model_deck());
    write(folder / "periods.dat", "8\n1. 3. 10. 30. 100. 300. 1000. 3000.\n");
    write(folder / "points.dat", " &OUTPUT_POINTS NDIAG=2, PDG='Block','Far', IDG=64,10, JDG=64,10, NBASE=2 &END\n");
    write(folder / "answers.txt", std::to_string(kCells) + " " + std::to_string(kCells) + "\nmodel\nperiods\npoints\nresponse\n");
    return folder;
}

// Runs `command` in `folder` with the answers on its standard input; its exit status.
int run_in(const fs::path& folder, const std::vector<std::string>& command)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, (folder / "answers.txt").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "screen.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        waitpid(pid, &status, 0);
        status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

double timed_sweep(const std::vector<std::string>& command)
{
    const fs::path folder = prepare();
    const auto start = std::chrono::steady_clock::now();
    const int status = run_in(folder, command);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(folder);
    if (status != 0) std::fprintf(stderr, "the sweep ended with status %d\n", status);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::vector<std::string> command(argv + 1, argv + argc);
        command[0] = fs::absolute(command[0]).string();
        if (!fs::exists(command[0])) command[0] = argv[1];  // a program on the PATH (mpirun)
        timed_sweep(command);
        return 0;
    }
    const std::string sheetbatch = (fs::absolute(argv[0]).parent_path().parent_path() / "sheetbatch").string();
    const double serial = timed_sweep({sheetbatch});
    const double jobs = timed_sweep({sheetbatch, "--jobs", "2"});
    std::printf("8 periods on %d x %d: serial %.2f s, --jobs 2 %.2f s, ratio %.2f\n", kCells, kCells, serial, jobs,
                serial / jobs);
    return 0;
}
