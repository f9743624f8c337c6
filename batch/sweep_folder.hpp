// What a sweep holds in its run folder while it runs: a lock, so that a second sweep in the same
// folder is refused instead of mixing its files with the first one's, and a private folder
// "sheetbatch-<pid>" in which every period runs and its reports wait until the sweep commits its
// outputs. Nothing of the sweep lies in the run folder itself until then. A sweep ended by a
// signal removes its folder; a folder left by a sweep that was killed outright is removed by the
// next sweep in the folder, once its process is known to be gone.
#pragma once
#include <filesystem>
#include <string>

namespace sheet::batch {

// The lock of a run folder: held from the dialogue's end to the end of the sweep. Refuses a
// second sweep in the folder with the FatalError
// " <<<  Another sweep is running in this folder (<folder>)  >>>".
class SweepLock {
public:
    explicit SweepLock(const std::filesystem::path& run_folder);
    ~SweepLock();
    SweepLock(const SweepLock&) = delete;
    SweepLock& operator=(const SweepLock&) = delete;

private:
    int descriptor_ = -1;
};

// The name prefix of a sweep's private folder, and the file inside it that names its process.
inline constexpr std::string_view kSweepFolderPrefix = "sheetbatch-";
inline constexpr std::string_view kSweepMarker = "sweep.pid";

// The identity of a process that outlives a reused process number: its number and its start
// time since boot (in clock ticks, from /proc/<pid>/stat; 0 when unknown).
struct ProcessIdentity {
    long pid = 0;
    unsigned long long start = 0;
};
ProcessIdentity this_process();

// True when the process of `identity` has ended (its number is free, or taken by a later
// process).
bool process_gone(const ProcessIdentity& identity);

// The private folder of this sweep: "<run>/sheetbatch-<pid>" with its marker, and inside it the
// folder of the reports waiting to be committed ("staged"). Removed with everything in it when
// the sweep ends, however it ends.
class SweepFolder {
public:
    explicit SweepFolder(const std::filesystem::path& run_folder);
    ~SweepFolder();
    SweepFolder(const SweepFolder&) = delete;
    SweepFolder& operator=(const SweepFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Where the files a period keeps wait until the sweep commits them.
    std::filesystem::path staged() const { return path_ / "staged"; }

private:
    std::filesystem::path path_;
};

// Removes the private folders of earlier sweeps in `run_folder` whose process is gone. Only a
// folder named "sheetbatch-<pid>" that holds a marker naming that process is touched; any other
// folder or file is left alone. Returns the number removed.
int remove_stale_sweep_folders(const std::filesystem::path& run_folder);

}  // namespace sheet::batch
