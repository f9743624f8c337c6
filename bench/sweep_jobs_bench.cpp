// Wall time of a period sweep of 8 periods on a 128 × 128 grid run one period at a time, with
// --jobs N, or under MPI. Each call runs one whole sweep of the `sheetbatch` program in a fresh
// folder (the reports of a sweep must be new) and removes it afterwards, so that a timer of
// whole processes can compare the ways against each other:
//
//   sweep_jobs_bench SHEETBATCH [ARG ...]                      one sweep, e.g. --jobs 2
//   sweep_jobs_bench MPIRUN -n 2 SHEETBATCH --mpi              one sweep on two MPI ranks
//
// Without arguments it runs, with the sheetbatch beside it, the serial sweep on one thread
// (SHEET_THREADS=1), the serial sweep on the engine's default threads and the sweep with
// --jobs 2, round after round in turn (other work on the machine then weighs on each way
// alike), and prints the median wall and CPU time of each way and the ratios of the serial
// sweeps' wall times to that of --jobs 2. With `--mpi SHEETBATCH`, naming a sheetbatch built
// with SUITE_MPI, each round also runs that sweep under `mpirun -n 2 --oversubscribe` and the
// ratio of the serial one-thread sweep to it is printed too. `--rounds N` sets the rounds (5).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kCells = 128;
constexpr int kBlock = 16;  // the conductive block in the middle of the sheet

std::string model_deck() {
    std::string deck =
        "Conductive block in a 10 S sheet, 128 x 128 grid\n"
        "&GEN_DESCRIPTION\n  ILN=" +
        std::to_string(kBlock) + ", JLN=" + std::to_string(kBlock) +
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
fs::path prepare() {
    const fs::path folder = fs::temp_directory_path() / ("sweep_jobs_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    write(folder / "model.dat", model_deck());
    write(folder / "periods.dat", "8\n1. 3. 10. 30. 100. 300. 1000. 3000.\n");
    write(folder / "points.dat", " &OUTPUT_POINTS NDIAG=2, PDG='Block','Far', IDG=64,10, JDG=64,10, NBASE=2 &END\n");
    write(folder / "answers.txt",
          std::to_string(kCells) + " " + std::to_string(kCells) + "\nmodel\nperiods\npoints\nresponse\n");
    return folder;
}

// The environment of this program without the thread counts, plus `extra` ("NAME=VALUE").
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("SHEET_THREADS=") && !text.starts_with("OMP_NUM_THREADS=")) env.push_back(text);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> p;
    for (std::string& word : words) p.push_back(word.data());
    p.push_back(nullptr);
    return p;
}

struct Times {
    double wall = 0;  // seconds
    double cpu = 0;   // user and system seconds of the process and the processes it waited for
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

// Runs `command` in `folder` with the answers on its standard input and `env` as its
// environment; its exit status and CPU time.
int run_in(const fs::path& folder, std::vector<std::string> command, std::vector<std::string> env, double* cpu) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, (folder / "answers.txt").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "screen.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<char*> argv = pointers(command);
    const std::vector<char*> envp = pointers(env);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        *cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

Times timed_sweep(const std::vector<std::string>& command, const std::vector<std::string>& env) {
    const fs::path folder = prepare();
    Times times;
    const auto start = std::chrono::steady_clock::now();
    const int status = run_in(folder, command, env, &times.cpu);
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(folder);
    if (status != 0) std::fprintf(stderr, "the sweep ended with status %d\n", status);
    return times;
}

// One way of running the sweep and the times of its rounds.
struct Way {
    const char* name;
    std::vector<std::string> command;
    std::vector<std::string> env;
    std::vector<Times> rounds;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double median_wall(const Way& way) {
    std::vector<double> walls;
    for (const Times& t : way.rounds) walls.push_back(t.wall);
    return median(walls);
}

double median_cpu(const Way& way) {
    std::vector<double> cpus;
    for (const Times& t : way.rounds) cpus.push_back(t.cpu);
    return median(cpus);
}

// Every way once per round, the order turned by one each round.
void run_rounds(std::vector<Way>& ways, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < ways.size(); ++k) {
            Way& way = ways[(k + static_cast<std::size_t>(round)) % ways.size()];
            way.rounds.push_back(timed_sweep(way.command, way.env));
        }
    }
}

int compare_ways(const std::string& sheetbatch, const std::string& mpi_sheetbatch, int rounds) {
    std::vector<Way> ways{
        {"serial, 1 thread", {sheetbatch}, environment_with({"SHEET_THREADS=1"}), {}},
        {"serial, default threads", {sheetbatch}, environment_with({}), {}},
        {"--jobs 2", {sheetbatch, "--jobs", "2"}, environment_with({}), {}},
    };
    if (!mpi_sheetbatch.empty()) {
        ways.push_back({"mpirun -n 2 --mpi",
                        {"mpirun", "-n", "2", "--oversubscribe", mpi_sheetbatch, "--mpi"},
                        environment_with({}),
                        {}});
    }
    run_rounds(ways, rounds);
    std::printf("8 periods on %d x %d, medians of %d rounds:\n", kCells, kCells, rounds);
    for (const Way& way : ways) {
        std::printf("  %-24s wall %.2f s  cpu %.2f s\n", way.name, median_wall(way), median_cpu(way));
    }
    const double jobs = median_wall(ways[2]);
    std::printf("ratio serial 1 thread / --jobs 2: %.2f\n", median_wall(ways[0]) / jobs);
    std::printf("ratio serial default threads / --jobs 2: %.2f\n", median_wall(ways[1]) / jobs);
    if (ways.size() > 3)
        std::printf("ratio serial 1 thread / mpirun -n 2: %.2f\n", median_wall(ways[0]) / median_wall(ways[3]));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && !args[0].starts_with("--")) {
        std::vector<std::string> command = args;
        command[0] = fs::absolute(command[0]).string();
        if (!fs::exists(command[0])) command[0] = args[0];  // a program on the PATH (mpirun)
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
        timed_sweep(command, env);
        return 0;
    }
    std::string mpi_sheetbatch;
    int rounds = 5;
    for (std::size_t k = 0; k < args.size(); k += 2) {
        if (k + 1 < args.size() && args[k] == "--mpi") {
            mpi_sheetbatch = fs::absolute(args[k + 1]).string();
        } else if (k + 1 < args.size() && args[k] == "--rounds") {
            rounds = std::max(1, std::atoi(args[k + 1].c_str()));
        } else {
            std::fprintf(stderr, "usage: sweep_jobs_bench [--mpi SHEETBATCH] [--rounds N] | SHEETBATCH [ARG ...]\n");
            return 2;
        }
    }
    const std::string sheetbatch = (fs::absolute(argv[0]).parent_path().parent_path() / "sheetbatch").string();
    return compare_ways(sheetbatch, mpi_sheetbatch, rounds);
}
