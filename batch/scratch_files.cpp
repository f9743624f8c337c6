/*
 * Writes, opens and removes the batch driver's scratch files in the current folder. Each
 * answer-file failure is turned into an errno code, or EIO when errno stays zero, and ends the run
 * through one FatalError message. Removing a file ignores every error.
 */
#include "batch/scratch_files.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/errors.hpp"
#include "common/file_open.hpp"

namespace sheet::batch {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void answer_file_error(const std::string& name, int code) {
    throw FatalError(open_failure_report(name, code) + "<<<  ANSWER_FILE open error  >>>");
}

// Opens with the C library mode ("wx": create, must be new; "w": create or replace) and writes.
void write_answer_file(const std::string& name, const std::string& text, const char* mode) {
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), mode);
    // errno is reset before each call so that a value left by an earlier call is never reported as
    // this failure.
    if (file == nullptr) answer_file_error(name, errno != 0 ? errno : EIO);
    errno = 0;
    int code = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) code = errno != 0 ? errno : EIO;
    errno = 0;
    // fclose runs even after a short write so the file is still closed; a close error is recorded
    // only when the write had none, so the first failure is the one reported.
    if (std::fclose(file) != 0 && code == 0) code = errno != 0 ? errno : EIO;
    if (code != 0) answer_file_error(name, code);
}

}  // namespace

void create_answer_file(const std::string& name, const std::string& text) { write_answer_file(name, text, "wx"); }

void replace_answer_file(const std::string& name, const std::string& text) { write_answer_file(name, text, "w"); }

std::ifstream open_answer_file(const std::string& name) {
    errno = 0;
    std::ifstream in(name);
    if (!in.is_open()) answer_file_error(name, errno != 0 ? errno : EIO);
    return in;
}

void remove_scratch_file(const std::string& name) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link to a folder is removed while a real folder
    // of that name is left alone.
    if (fs::is_directory(fs::symlink_status(name, ignored))) return;  // a file is meant
    fs::remove(name, ignored);
}

bool is_work_file_name(const std::string& name) {
    // The shortest accepted name is "wr.wkf"; for example "wr1.wkf" passes, while "wr1.WKF" does
    // not because the comparison is case-sensitive.
    return name.size() >= 6 && name.starts_with("wr") && name.ends_with(".wkf");
}

}  // namespace sheet::batch
