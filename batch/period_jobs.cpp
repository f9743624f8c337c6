#include "batch/period_jobs.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "batch/job_folder.hpp"

namespace sheet::batch {

namespace {

namespace fs = std::filesystem;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, CloseFile>;

// A period that has finished and waits for its turn in list order.
struct FinishedPeriod {
    PeriodOutcome outcome;
    std::unique_ptr<JobFolder> folder;
};

// A period running in a child process; the child writes its encoded outcome to `outcome`, an
// unnamed temporary file the parent reads once the child has ended.
struct RunningPeriod {
    pid_t pid = -1;
    std::size_t index = 0;
    std::unique_ptr<JobFolder> folder;
    OwnedFile outcome;
};

bool write_all(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string read_all(std::FILE* file)
{
    std::string bytes;
    std::rewind(file);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    return bytes;
}

// The jobs share the cores: unless the user chose a thread count, each job's engine runs on
// its share of them (the results do not depend on the number of threads).
void take_share_of_cores(int threads)
{
    if (std::getenv("SHEET_THREADS") != nullptr || std::getenv("OMP_NUM_THREADS") != nullptr) return;
    ::setenv("SHEET_THREADS", std::to_string(threads).c_str(), 1);
}

// The child's whole life: run the period in its folder, write the outcome, end without
// running the parent's exit handlers or flushing its buffers.
[[noreturn]] void run_child(const PeriodWork& work, int i, float T, const fs::path& folder, int outcome_fd, int threads)
{
    int status = 1;
    try {
        take_share_of_cores(threads);
        fs::current_path(folder);
        if (write_all(outcome_fd, encode(run_period_recorded(work, i, T)))) status = 0;
    } catch (...) {
        status = 1;
    }
    std::_Exit(status);
}

// The outcome of a child that ended with `wait_status`.
PeriodOutcome outcome_of(const RunningPeriod& job, int wait_status)
{
    const int i = static_cast<int>(job.index) + 1;
    if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) {
        try {
            PeriodOutcome outcome = decode_outcome(read_all(job.outcome.get()));
            if (outcome.period == i) return outcome;
        } catch (const std::runtime_error&) {
        }
    }
    PeriodOutcome lost;
    lost.period = i;
    lost.end = PeriodEnd::Internal;
    lost.message = "the job of period " + std::to_string(i) + " ended without a result" +
                   (WIFSIGNALED(wait_status) ? " (signal " + std::to_string(WTERMSIG(wait_status)) + ")" : "");
    return lost;
}

// The child processes of the running periods. Whatever still runs when it goes is ended.
class JobProcesses {
public:
    JobProcesses(const PeriodWork& work, int threads_per_job) : work_(work), threads_(threads_per_job), inputs_{{work.setup.DATAFN.name(), {}}, {work.setup.PointFn.name(), {}}} {}
    JobProcesses(const JobProcesses&) = delete;
    JobProcesses& operator=(const JobProcesses&) = delete;
    ~JobProcesses() { end_after(-1); }

    std::size_t size() const { return running_.size(); }

    void start(std::size_t index, float T)
    {
        const int i = static_cast<int>(index) + 1;
        RunningPeriod job;
        job.index = index;
        job.folder = std::make_unique<JobFolder>(fs::current_path(), i, inputs_, names_taken(fs::current_path(), i));
        job.outcome.reset(std::tmpfile());
        if (!job.outcome) throw std::runtime_error("cannot create the outcome file of a period job");
        std::cout.flush();
        job.pid = ::fork();
        if (job.pid < 0) throw std::runtime_error("cannot start the job of period " + std::to_string(i));
        if (job.pid == 0) run_child(work_, i, T, job.folder->work(), ::fileno(job.outcome.get()), threads_);
        running_.push_back(std::move(job));
    }

    // Waits until one period ends and returns it.
    FinishedPeriod wait_any()
    {
        for (;;) {
            int wait_status = 0;
            const pid_t pid = ::waitpid(-1, &wait_status, 0);
            if (pid < 0 && errno == EINTR) continue;
            if (pid < 0) throw std::runtime_error("lost the period jobs");
            const auto it = std::find_if(running_.begin(), running_.end(), [&](const RunningPeriod& j) { return j.pid == pid; });
            if (it == running_.end()) continue;
            FinishedPeriod finished{outcome_of(*it, wait_status), std::move(it->folder)};
            running_.erase(it);
            return finished;
        }
    }

    // Ends the running periods that come after `index` in the list (all of them for -1) and
    // removes their folders.
    void end_after(std::ptrdiff_t index)
    {
        for (auto it = running_.begin(); it != running_.end();) {
            if (static_cast<std::ptrdiff_t>(it->index) > index) {
                ::kill(it->pid, SIGTERM);
                while (::waitpid(it->pid, nullptr, 0) < 0 && errno == EINTR) {
                }
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    const PeriodWork& work_;
    int threads_;
    std::vector<JobInput> inputs_;
    std::vector<RunningPeriod> running_;
};

}  // namespace

int job_count(int jobs_option, std::size_t periods)
{
    const auto all = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const int wanted = jobs_option == 0 ? all : jobs_option;
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), std::max<std::size_t>(periods, 1)));
}

void run_period_jobs(const PeriodWork& work, const std::vector<float>& T, int jobs, const CommitOutcome& commit)
{
    const auto cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    JobProcesses running(work, std::max(1, cores / std::max(1, jobs)));
    std::map<std::size_t, FinishedPeriod> finished;
    std::size_t next_start = 0;
    std::size_t next_commit = 0;
    std::size_t end = T.size();  // one past the first period known to fail
    while (next_commit < end) {
        if (const auto it = finished.find(next_commit); it != finished.end()) {
            FinishedPeriod period = std::move(it->second);
            finished.erase(it);
            ++next_commit;
            period.folder->move_into_place();
            commit(std::move(period.outcome));
            continue;
        }
        while (running.size() < static_cast<std::size_t>(jobs) && next_start < end) {
            running.start(next_start, T[next_start]);
            ++next_start;
        }
        FinishedPeriod period = running.wait_any();
        const auto index = static_cast<std::size_t>(period.outcome.period - 1);
        if (period.outcome.end != PeriodEnd::Done && index < end) {
            end = index + 1;
            running.end_after(static_cast<std::ptrdiff_t>(index));
            finished.erase(finished.upper_bound(index), finished.end());
        }
        if (index < end) finished.emplace(index, std::move(period));
    }
}

}  // namespace sheet::batch
