#include "common/output_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace sheet {

namespace fs = std::filesystem;

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}

fs::path input_named_as_output(const fs::path& output, std::span<const fs::path> inputs) {
    for (const fs::path& input : inputs) {
        if (same_file(output, input)) return input;
    }
    return {};
}

namespace {

fs::path temporary_name(const fs::path& final_path) {
    fs::path name = final_path;
    name += ".partial-" + std::to_string(::getpid());
    return name;
}

}  // namespace

OutputFile::OutputFile(fs::path final_path, std::ios::openmode mode)
    : final_(std::move(final_path)), temporary_(temporary_name(final_)) {
    stream_.open(temporary_, mode | std::ios::out | std::ios::trunc);
    if (!stream_) {
        const int code = errno;
        throw std::runtime_error("cannot write " + final_.string() + ": " + std::strerror(code));
    }
}

OutputFile::~OutputFile() {
    if (committed_) return;
    stream_.close();
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

void OutputFile::commit() {
    stream_.close();
    if (!stream_) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        committed_ = true;
        throw std::runtime_error("cannot write " + final_.string() + ": a write failed");
    }
    std::error_code error;
    fs::rename(temporary_, final_, error);
    committed_ = true;
    if (error) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        throw std::runtime_error("cannot write " + final_.string() + ": " + error.message());
    }
}

}  // namespace sheet
