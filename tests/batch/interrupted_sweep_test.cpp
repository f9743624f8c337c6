// A real sweep of `sheetbatch` stopped by a real signal while its periods run: no process of the
// sweep outlives it by more than a second, and no file of it is left. After SIGKILL, which no
// handler sees, the job processes still end with the sweep, and the next sweep in the folder
// removes the folder the killed one left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch_fixture.hpp"

extern char** environ;

namespace sheet::batch::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A model on a 256 x 256 grid: a period takes a good part of a second, so that the periods are
// still running when the signal comes, on a loaded machine as on an idle one.
const std::string kKeyboard = "256 256\nmodel\nperiods\npoints\nresponse\n";
const std::string kPeriods = "12\n1. 2. 3. 4. 5. 6. 7. 8. 9. 10. 11. 12.\n";

void prepare_run(const fs::path& folder) {
    write_file(folder / "model.dat", small_model_deck());
    write_file(folder / "periods.dat", kPeriods);
    write_file(folder / "points.dat", point_deck(1));
    write_file(folder / "keyboard.txt", kKeyboard);
}

// Starts sheetbatch in `folder` without waiting for it.
pid_t start_sweep(const fs::path& folder, const std::vector<std::string>& args) {
    const std::string program = std::string(SUITE_BINARY_DIR) + "/sheetbatch";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, (folder / "keyboard.txt").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The child processes of `pid` (from /proc/<pid>/task/*/children).
std::set<pid_t> children_of(pid_t pid) {
    std::set<pid_t> children;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (fs::directory_iterator it(tasks, error), end; !error && it != end; it.increment(error)) {
        std::ifstream in(it->path() / "children");
        for (pid_t child = 0; in >> child;) children.insert(child);
    }
    return children;
}

// True while `pid` runs (a process that has ended but is not yet reaped counts as ended).
bool running(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z' && text[end + 2] != 'X';
}

// Waits until the sweep's job processes run periods in their folders: `jobs` children, and a job
// folder in the sweep's own folder. False when that does not happen within a minute.
bool periods_running(const fs::path& folder, pid_t sweep, std::size_t jobs) {
    const fs::path own = folder / ("sheetbatch-" + std::to_string(sweep));
    const auto deadline = Clock::now() + 60s;
    while (Clock::now() < deadline) {
        std::error_code error;
        bool job_folder = false;
        for (fs::directory_iterator it(own, error), end; !error && it != end; it.increment(error)) {
            job_folder |= it->path().filename().string().starts_with("sheetbatch-");
        }
        if (job_folder && children_of(sweep).size() >= jobs) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

const std::set<std::string> kInputs{"model.dat", "periods.dat", "points.dat", "keyboard.txt"};

TEST(InterruptedSweep, NoProcessOutlivesTheSweepAndNoFileIsLeft) {
    const struct {
        int signal;
        std::vector<std::string> args;
        std::size_t jobs;
        bool handled;  // the sweep cleans up itself (not after SIGKILL)
    } cases[] = {
        {SIGTERM, {"--jobs", "2"}, 2, true},
        {SIGINT, {"--jobs", "2"}, 2, true},
        {SIGHUP, {"--jobs", "2", "--edi", "edi", "--table", "t.csv"}, 2, true},
        {SIGTERM, {}, 0, true},
        {SIGKILL, {"--jobs", "2"}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("signal " + std::to_string(c.signal) + (c.jobs > 0 ? " to --jobs 2" : " to a serial sweep"));
        TempFolder folder;
        prepare_run(folder.path());
        const pid_t sweep = start_sweep(folder.path(), c.args);
        ASSERT_GT(sweep, 0);
        if (c.jobs == 0) {
            const fs::path own = folder / ("sheetbatch-" + std::to_string(sweep));
            const auto deadline = Clock::now() + 60s;
            while (Clock::now() < deadline && !fs::exists(own / "staged")) std::this_thread::sleep_for(20ms);
            std::this_thread::sleep_for(200ms);
        } else {
            ASSERT_TRUE(periods_running(folder.path(), sweep, c.jobs));
        }
        const std::set<pid_t> jobs = children_of(sweep);
        ASSERT_EQ(jobs.size(), c.jobs);
        ASSERT_EQ(::kill(sweep, c.signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(sweep, &status, 0), sweep);
        const auto ended = Clock::now();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
        for (const pid_t job : jobs) {
            while (running(job) && Clock::now() < ended + 1s) std::this_thread::sleep_for(10ms);
            EXPECT_FALSE(running(job)) << "job process " << job << " outlived the sweep by a second";
        }
        std::set<std::string> left = names_in(folder.path());
        if (c.args.size() > 2) left.erase("edi");  // the folder of --edi is made before the first period
        if (c.handled) {
            EXPECT_EQ(left, kInputs);
            continue;
        }
        // SIGKILL: the killed sweep's folder stays; the next sweep removes it and runs.
        EXPECT_TRUE(left.contains("sheetbatch-" + std::to_string(sweep)));
        write_file(folder / "periods.dat", "1\n10.\n");
        const Outcome next = run_program_in(folder.path(), "16 32\nmodel\nperiods\npoints\nresponse\n");
        EXPECT_EQ(next.status, 0) << next.screen;
        EXPECT_FALSE(fs::exists(folder / ("sheetbatch-" + std::to_string(sweep))));
        EXPECT_TRUE(fs::exists(folder / "response.dat"));
    }
}

// A second sweep in a folder while the first runs is refused at once, and the first one is not
// disturbed.
TEST(InterruptedSweep, ASecondSweepInTheFolderIsRefusedWhileTheFirstRuns) {
    TempFolder folder;
    prepare_run(folder.path());
    write_file(folder / "periods.dat", "4\n1. 2. 3. 4.\n");
    const pid_t first = start_sweep(folder.path(), {"--jobs", "2"});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(periods_running(folder.path(), first, 2));
    const Outcome second = run_program_in(folder.path(), kKeyboard, {"--jobs", "2"});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.screen.find(" <<<  Another sweep is running in this folder (" + folder.path().string() + ")  >>>"),
              std::string::npos)
        << second.screen;
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists(folder / "DIAG4.PRN"));
}

}  // namespace
}  // namespace sheet::batch::testing
