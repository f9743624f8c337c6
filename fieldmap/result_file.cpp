#include "fieldmap/result_file.hpp"

#include <stdexcept>
#include <system_error>

#include "fieldmap/messages.hpp"

namespace sheet::fieldmap {

namespace {

// True for a name that exists and does not stand for a regular file (followed through links).
bool special_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

ResultFile::ResultFile(const std::filesystem::path& path) {
    if (!special_file(path)) {
        try {
            staged_.emplace(path);
            return;
        } catch (const std::runtime_error&) {
            // No temporary file beside it (a folder closed to new files): the checked file itself.
        }
    }
    direct_.open(path, std::ios::out | std::ios::trunc);
    if (!direct_) fail(ErrorSource::Routine, message::kWriteFailed);
}

std::ostream& ResultFile::stream() { return staged_ ? staged_->stream() : direct_; }

void ResultFile::commit() {
    if (!staged_) {
        direct_.close();
        if (!direct_) fail(ErrorSource::Routine, message::kWriteFailed);
        return;
    }
    try {
        staged_->commit();
    } catch (const std::runtime_error&) {
        fail(ErrorSource::Routine, message::kWriteFailed);
    }
}

}  // namespace sheet::fieldmap
