// A sweep stopped by SIGTERM, SIGINT or SIGHUP ends cleanly: its job processes are ended and
// waited for, its private folder (every period's files and the reports not yet committed) is
// removed, and the process then ends by the same signal, as it would have without a handler.
// While the outputs are committed the signals wait, so that a sweep never stops half-way through
// its commit.
//
// A signal handler can only reach state that is global to the process and can only make system
// calls; this is the one place of the suite that keeps such state, and only while a sweep runs.
#pragma once
#include <sys/types.h>

#include <filesystem>

namespace sheet::batch {

// Installs the handlers for the life of the object; the earlier handlers come back at its end.
// `sweep_folder` is removed when a signal arrives.
class SweepInterrupt {
public:
    explicit SweepInterrupt(const std::filesystem::path& sweep_folder);
    ~SweepInterrupt();
    SweepInterrupt(const SweepInterrupt&) = delete;
    SweepInterrupt& operator=(const SweepInterrupt&) = delete;
};

// The job processes a signal must end (at most kMaxJobProcesses are tracked).
inline constexpr int kMaxJobProcesses = 256;
void note_job_process(pid_t pid);
void forget_job_process(pid_t pid);

// In a job process right after fork: the handlers of the sweep are dropped (the sweep cleans up
// after its jobs), and the job ends when the sweep's process ends, however it ends.
void become_job_process(pid_t sweep);

// Holds the stopping signals back for the life of the object (the commit of the outputs): one
// that arrives meanwhile, on any thread, is handled at its end.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Removes the folder `path` and everything in it with system calls only (safe in a signal
// handler); links are removed, never followed.
void remove_tree(const char* path);

}  // namespace sheet::batch
