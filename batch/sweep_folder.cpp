/*
 * Keeps a run folder to one sweep at a time with a non-blocking exclusive flock on the folder, and
 * gives each sweep a folder named after its process number. That folder holds a marker with the
 * process number and start time. remove_stale_sweep_folders reads those markers and deletes only
 * folders whose process has ended. The start time comes from /proc, so a process number reused by
 * a later process is not taken for the sweep that wrote the marker.
 */
#include "batch/sweep_folder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/errors.hpp"

namespace sheet::batch {

namespace fs = std::filesystem;

SweepLock::SweepLock(const fs::path& run_folder) {
    // The folder itself is opened so that it can be locked; the lock lasts as long as this
    // descriptor stays open.
    descriptor_ = ::open(run_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) return;  // a folder that cannot be opened is refused by the sweep's own opening of files
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may change it.
        const bool taken = errno == EWOULDBLOCK;
        ::close(descriptor_);
        descriptor_ = -1;
        // Any failure other than contention leaves the sweep running without a lock.
        if (!taken) return;  // a file system without locks: the sweep's own folder still keeps it apart
        throw FatalError(" <<<  Another sweep is running in this folder (" + fs::absolute(run_folder).string() +
                         ")  >>>");
    }
}

SweepLock::~SweepLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

namespace {

// The start time of process `pid` (field 22 of /proc/<pid>/stat), 0 when it cannot be read.
unsigned long long start_time(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // The process name in field 2 sits in parentheses and may itself contain spaces or ')'. The
    // last ')' is therefore taken as its end, and counting resumes at field 3 two characters
    // later. A file that cannot be read is empty and yields 0.
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return 0;
    std::istringstream fields(text.substr(name_end + 2));
    std::string field;
    for (int k = 3; k <= 22 && fields >> field; ++k) {
        if (k == 22) return std::strtoull(field.c_str(), nullptr, 10);
    }
    return 0;
}

// The process number of a folder name "sheetbatch-<digits>", or 0.
long folder_pid(const std::string& name) {
    // For example, "sheetbatch-123" gives 123, while "sheetbatch-", "sheetbatch-12a" and
    // "sheetbatch--5" give 0.
    if (!name.starts_with(kSweepFolderPrefix)) return 0;
    const std::string_view digits = std::string_view(name).substr(kSweepFolderPrefix.size());
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
    return pid;
}

std::optional<ProcessIdentity> read_marker(const fs::path& folder) {
    std::ifstream in(folder / kSweepMarker);
    ProcessIdentity identity;
    if (!(in >> identity.pid >> identity.start)) return std::nullopt;
    return identity;
}

}  // namespace

ProcessIdentity this_process() {
    const long pid = ::getpid();
    return {pid, start_time(pid)};
}

bool process_gone(const ProcessIdentity& identity) {
    if (identity.pid <= 0) return false;
    // Signal 0 only probes. ESRCH means no such process. Any other failure, such as EPERM for
    // another user's process, falls through to the start-time test.
    if (::kill(static_cast<pid_t>(identity.pid), 0) != 0 && errno == ESRCH) return true;
    const unsigned long long now = start_time(identity.pid);
    // The process counts as gone only when both start times are known and differ. An unreadable
    // start time keeps the folder.
    return identity.start != 0 && now != 0 && now != identity.start;
}

SweepFolder::SweepFolder(const fs::path& run_folder)
    : path_(fs::absolute(run_folder) / (std::string(kSweepFolderPrefix) + std::to_string(::getpid()))) {
    std::error_code error;
    if (!fs::create_directory(path_, error)) {
        // create_directory returns false without an error when the path exists, so file_exists is
        // supplied to give the message a reason.
        if (!error) error = std::make_error_code(std::errc::file_exists);
        throw FatalError(" <<<  Cannot create the sweep's folder " + path_.string() + ": " + error.message() + "  >>>");
    }
    const ProcessIdentity self = this_process();
    std::ofstream(path_ / kSweepMarker) << self.pid << ' ' << self.start << '\n';
    fs::create_directory(staged(), error);
    // On failure, the folder made so far is removed before throwing, so no half-built folder is
    // left behind.
    if (error) {
        fs::remove_all(path_, error);
        throw FatalError(" <<<  Cannot create the sweep's folder " + path_.string() + "  >>>");
    }
}

SweepFolder::~SweepFolder() {
    std::error_code ignored;
    // Errors are ignored so that the destructor never throws.
    fs::remove_all(path_, ignored);
}

int remove_stale_sweep_folders(const fs::path& run_folder) {
    std::vector<fs::path> stale;
    std::error_code error;
    // Any error from the iterator ends the scan, so an unreadable run folder removes nothing.
    for (fs::directory_iterator it(run_folder, error), end; !error && it != end; it.increment(error)) {
        const long pid = folder_pid(it->path().filename().string());
        // Skips this sweep's own folder and any entry that is not a real folder; symlink_status
        // does not follow a link named like a sweep folder.
        if (pid == 0 || pid == ::getpid() || !fs::is_directory(it->symlink_status())) continue;
        const std::optional<ProcessIdentity> marker = read_marker(it->path());
        // The marker's process number must match the folder's name as well.
        if (marker && marker->pid == pid && process_gone(*marker)) stale.push_back(it->path());
    }
    int removed = 0;
    // Folders are removed only after the scan ends, so the run folder is not changed while it is
    // being iterated.
    for (const fs::path& folder : stale) {
        std::error_code ignored;
        if (fs::remove_all(folder, ignored) > 0) ++removed;
    }
    return removed;
}

}  // namespace sheet::batch
