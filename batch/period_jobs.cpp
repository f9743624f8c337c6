#include "batch/period_jobs.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "batch/byte_codec.hpp"
#include "batch/job_folder.hpp"
#include "batch/sweep_interrupt.hpp"

namespace sheet::batch {

namespace {

namespace fs = std::filesystem;

// A period that has finished and waits for its turn in list order.
struct FinishedPeriod {
    PeriodOutcome outcome;
    std::unique_ptr<JobFolder> folder;
};

// A period handed to a job process.
struct RunningPeriod {
    std::size_t index = 0;
    std::unique_ptr<JobFolder> folder;
};

// A job process and the parent's end of the socket between them. The parent sends it a period
// at a time (its tag and its folder); it sends back the period's encoded outcome. When the
// parent closes the socket the job ends.
struct Job {
    pid_t pid = -1;
    int socket = -1;
    std::optional<RunningPeriod> period;  // none while the job waits for work
};

// Messages on a job's socket are framed by their length, so that one outcome is read whole.
bool send_all(int socket, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool receive_all(int socket, char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(socket, bytes + done, size - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool send_message(int socket, const std::string& bytes) {
    ByteWriter length;
    length.whole(static_cast<std::int64_t>(bytes.size()));
    return send_all(socket, length.bytes() + bytes);
}

// The next message, or none when the other end closed the socket (or died) first.
std::optional<std::string> receive_message(int socket) {
    std::string length(8, '\0');
    if (!receive_all(socket, length.data(), length.size())) return std::nullopt;
    const std::int64_t size = ByteReader(length).whole();
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!receive_all(socket, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

std::string encode_order(int i, const fs::path& folder) {
    ByteWriter out;
    out.whole(i);
    out.text(folder.string());
    return out.bytes();
}

// Period i run in `folder`, every way of ending recorded.
PeriodOutcome run_in_folder(const PeriodWork& work, int i, float T, const fs::path& folder) {
    try {
        fs::current_path(folder);
        return run_period_recorded(work, i, T);
    } catch (const std::exception& error) {
        return failed_period(i, error);
    }
}

// A job process's whole life: run the periods it is handed one after another, as a serial
// sweep does (the memory, plans and tables of one period serve the next), and end without
// running the parent's exit handlers or flushing its buffers when no more come.
[[noreturn]] void serve_periods(const PeriodWork& work, const std::vector<float>& T, int socket, int jobs) {
    take_share_of_cores(jobs);
    for (;;) {
        const std::optional<std::string> order = receive_message(socket);
        if (!order) std::_Exit(0);
        try {
            ByteReader in(*order);
            const auto i = static_cast<int>(in.whole());
            const fs::path folder = in.text();
            if (!send_message(socket, encode(run_in_folder(work, i, T.at(static_cast<std::size_t>(i - 1)), folder)))) {
                std::_Exit(1);
            }
        } catch (...) {
            std::_Exit(1);
        }
    }
}

// The outcome of the period of `job`, whose socket brought `message` (none: the job ended
// without one, with `wait_status`).
PeriodOutcome outcome_of(const Job& job, const std::optional<std::string>& message, int wait_status) {
    const int i = static_cast<int>(job.period->index) + 1;
    if (message) {
        try {
            PeriodOutcome outcome = decode_outcome(*message);
            if (outcome.period == i) return outcome;
        } catch (const std::runtime_error&) {}
    }
    PeriodOutcome lost;
    lost.period = i;
    lost.end = PeriodEnd::Internal;
    lost.message = "the job of period " + std::to_string(i) + " ended without a result" +
                   (WIFSIGNALED(wait_status) ? " (signal " + std::to_string(WTERMSIG(wait_status)) + ")" : "");
    return lost;
}

// The job processes of a sweep, up to `size` of them, started as periods need them. Whatever
// still runs when it goes is ended.
class JobProcesses {
public:
    JobProcesses(const PeriodWork& work, const std::vector<float>& T, int size, const SweepPlaces& places)
        : work_(work),
          T_(T),
          size_(size),
          places_(places),
          inputs_{{work.setup.DATAFN.name(), {}}, {work.setup.PointFn.name(), {}}} {}
    JobProcesses(const JobProcesses&) = delete;
    JobProcesses& operator=(const JobProcesses&) = delete;
    ~JobProcesses() {
        for (Job& job : jobs_) {
            if (job.period) ::kill(job.pid, SIGTERM);
            ::close(job.socket);
        }
        for (const Job& job : jobs_) wait_for(job.pid);
    }

    bool can_start() const { return running() < static_cast<std::size_t>(size_); }
    std::size_t running() const {
        return static_cast<std::size_t>(
            std::count_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.period.has_value(); }));
    }

    void start(std::size_t index) {
        const int i = static_cast<int>(index) + 1;
        Job& job = free_job();
        job.period = RunningPeriod{index, std::make_unique<JobFolder>(places_.run, places_.jobs, i, inputs_)};
        send_message(job.socket, encode_order(i, job.period->folder->work()));  // a job gone by now is seen in wait_any
    }

    // Waits until one period ends and returns it.
    FinishedPeriod wait_any() {
        std::vector<pollfd> busy;
        for (const Job& job : jobs_) {
            if (job.period) busy.push_back({job.socket, POLLIN, 0});
        }
        if (busy.empty()) throw std::logic_error("no period job is running");
        while (::poll(busy.data(), busy.size(), -1) < 0) {
            if (errno != EINTR) throw std::runtime_error("lost the period jobs");
        }
        const auto ready = std::find_if(busy.begin(), busy.end(), [](const pollfd& p) { return p.revents != 0; });
        const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.socket == ready->fd; });
        const std::optional<std::string> message = receive_message(job->socket);
        int wait_status = 0;
        if (!message) wait_status = end_job(*job);
        FinishedPeriod finished{outcome_of(*job, message, wait_status), std::move(job->period->folder)};
        if (message) {
            job->period.reset();
        } else {
            jobs_.erase(job);
        }
        return finished;
    }

    // Ends the jobs running periods that come after `index` in the list and removes their
    // folders.
    void end_after(std::size_t index) {
        std::erase_if(jobs_, [&](const Job& job) {
            if (!job.period || job.period->index <= index) return false;
            ::kill(job.pid, SIGTERM);
            end_job(job);
            return true;
        });
    }

private:
    // An idle job, started when there is none.
    Job& free_job() {
        const auto idle = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return !j.period; });
        if (idle != jobs_.end()) return *idle;
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0)
            throw std::runtime_error("cannot connect a period job");
        std::cout.flush();
        const pid_t sweep = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(sockets[0]);
            ::close(sockets[1]);
            throw std::runtime_error("cannot start a period job");
        }
        if (pid == 0) {
            become_job_process(sweep);
            // The other jobs must see their socket close when the parent closes it.
            for (const Job& other : jobs_) ::close(other.socket);
            ::close(sockets[0]);
            serve_periods(work_, T_, sockets[1], size_);
        }
        ::close(sockets[1]);
        note_job_process(pid);
        jobs_.push_back({pid, sockets[0], std::nullopt});
        return jobs_.back();
    }

    static int wait_for(pid_t pid) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        forget_job_process(pid);
        return status;
    }

    // Closes the socket of a job that is ending or has ended and waits for its end.
    static int end_job(const Job& job) {
        ::close(job.socket);
        return wait_for(job.pid);
    }

    const PeriodWork& work_;
    const std::vector<float>& T_;
    int size_;
    SweepPlaces places_;
    std::vector<JobInput> inputs_;
    std::vector<Job> jobs_;
};

int cores() { return static_cast<int>(std::max(1U, std::thread::hardware_concurrency())); }

}  // namespace

void take_share_of_cores(int processes) {
    if (processes <= 1 || std::getenv("SHEET_THREADS") != nullptr || std::getenv("OMP_NUM_THREADS") != nullptr) return;
    ::setenv("SHEET_THREADS", std::to_string(std::max(1, cores() / processes)).c_str(), 1);
}

int job_count(int jobs_option, std::size_t periods) {
    const int all = cores();
    const int wanted = jobs_option == 0 ? all : jobs_option;
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), std::max<std::size_t>(periods, 1)));
}

void run_period_jobs(const PeriodWork& work, const std::vector<float>& T, int jobs, const SweepPlaces& places,
                     const CommitOutcome& commit) {
    JobProcesses running(work, T, jobs, places);
    std::map<std::size_t, FinishedPeriod> finished;
    std::size_t next_start = 0;
    std::size_t next_commit = 0;
    std::size_t end = T.size();  // one past the first period known to fail
    while (next_commit < end) {
        if (const auto it = finished.find(next_commit); it != finished.end()) {
            FinishedPeriod period = std::move(it->second);
            finished.erase(it);
            ++next_commit;
            period.folder->move_into(places.staged, work.keep_work_files);
            commit(std::move(period.outcome));
            continue;
        }
        for (; running.can_start() && next_start < end; ++next_start) running.start(next_start);
        FinishedPeriod period = running.wait_any();
        const auto index = static_cast<std::size_t>(period.outcome.period - 1);
        if (period.outcome.end != PeriodEnd::Done && index < end) {
            end = index + 1;
            running.end_after(index);
            finished.erase(finished.upper_bound(index), finished.end());
        }
        if (index < end) finished.emplace(index, std::move(period));
    }
}

}  // namespace sheet::batch
