#include "batch/sweep_interrupt.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace sheet::batch {

namespace {

constexpr std::array kStopSignals{SIGTERM, SIGINT, SIGHUP};

// The state the handler reads: set before the handlers are installed, cleared after they are
// removed. Job numbers are single words, written whole.
char g_sweep_folder[PATH_MAX];
volatile sig_atomic_t g_jobs[kMaxJobProcesses];
volatile sig_atomic_t g_holding = 0;  // the outputs are being committed
volatile sig_atomic_t g_held = 0;     // the signal that arrived meanwhile
struct sigaction g_previous[kStopSignals.size()];

constexpr int kMaxDepth = 32;

void remove_entries(int folder, int depth);

// Removes the entry `name` of the open folder `parent`: a file or link at once, a folder after
// its entries.
void remove_entry(int parent, const char* name, unsigned char type, int depth) {
    if (type != DT_DIR && ::unlinkat(parent, name, 0) == 0) return;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    if (depth < kMaxDepth) remove_entries(folder, depth + 1);
    ::close(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Removes every entry of the open folder, reading it again until nothing is left to remove.
void remove_entries(int folder, int depth) {
    alignas(8) char buffer[2048];
    for (int pass = 0; pass < 64; ++pass) {
        bool found = false;
        ::lseek(folder, 0, SEEK_SET);
        for (;;) {
            const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
                found = true;
                remove_entry(folder, name, entry->d_type, depth);
            }
        }
        if (!found) return;
    }
}

void end_jobs() {
    for (volatile sig_atomic_t& job : g_jobs) {
        if (job > 0) ::kill(static_cast<pid_t>(job), SIGKILL);
    }
    for (volatile sig_atomic_t& job : g_jobs) {
        if (job > 0) {
            while (::waitpid(static_cast<pid_t>(job), nullptr, 0) < 0 && errno == EINTR) {}
            job = 0;
        }
    }
}

void stop_sweep(int signal) {
    end_jobs();
    if (g_sweep_folder[0] != '\0') remove_tree(g_sweep_folder);
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // delivered at once, or when the handler returns: the process ends by the signal
}

extern "C" void on_stop_signal(int signal) {
    if (g_holding != 0) {
        g_held = signal;
        return;
    }
    stop_sweep(signal);
}

}  // namespace

void remove_tree(const char* path) {
    const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    remove_entries(folder, 0);
    ::close(folder);
    ::rmdir(path);
}

SweepInterrupt::SweepInterrupt(const std::filesystem::path& sweep_folder) {
    const std::string path = std::filesystem::absolute(sweep_folder).string();
    if (path.size() < sizeof g_sweep_folder) std::memcpy(g_sweep_folder, path.c_str(), path.size() + 1);
    for (volatile sig_atomic_t& job : g_jobs) job = 0;
    g_held = 0;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int s : kStopSignals) sigaddset(&action.sa_mask, s);
    for (std::size_t k = 0; k < kStopSignals.size(); ++k) ::sigaction(kStopSignals[k], &action, &g_previous[k]);
}

SweepInterrupt::~SweepInterrupt() {
    for (std::size_t k = 0; k < kStopSignals.size(); ++k) ::sigaction(kStopSignals[k], &g_previous[k], nullptr);
    g_sweep_folder[0] = '\0';
}

void note_job_process(pid_t pid) {
    for (volatile sig_atomic_t& job : g_jobs) {
        if (job == 0) {
            job = pid;
            return;
        }
    }
}

void forget_job_process(pid_t pid) {
    for (volatile sig_atomic_t& job : g_jobs) {
        if (job == pid) job = 0;
    }
}

void become_job_process(pid_t sweep) {
    for (int s : kStopSignals) ::signal(s, SIG_DFL);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != sweep) ::_exit(1);  // the sweep ended before the job could follow it
}

SignalsHeld::SignalsHeld() { g_holding = 1; }

SignalsHeld::~SignalsHeld() {
    g_holding = 0;
    if (g_held != 0) stop_sweep(g_held);
}

}  // namespace sheet::batch
