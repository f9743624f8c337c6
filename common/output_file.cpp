/*
 * Outputs are written under a temporary name and then renamed over their final name. output_kind
 * sorts a destination by its file status. OutputFile opens either the device itself or a temporary
 * name beside the real target, and renames it in place(). OutputSet keeps each output of a run
 * with either its bytes or a source path, and writes and closes every temporary before renaming
 * any of them, so a failed write throws while no final name has been replaced. Existing files are
 * compared with same_file, and files not yet created by their resolved absolute names.
 */
#include "common/output_file.hpp"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace sheet {

namespace fs = std::filesystem;

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    // fs::equivalent reports an error when either path does not exist, so a missing file compares
    // unequal to everything instead of throwing.
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}

namespace {

// Falls back step by step: the path as given when it cannot be made absolute, then the lexically
// normalized absolute name when weakly_canonical fails. weakly_canonical resolves links in the
// existing part and keeps a tail that is not yet created as written.
fs::path resolved_place(const fs::path& p) {
    std::error_code error;
    const fs::path absolute = fs::absolute(p, error);
    if (error) return p;
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

[[noreturn]] void refuse(const fs::path& place, const std::string& reason) {
    throw std::runtime_error(place.string() + ": " + reason);
}

}  // namespace

bool same_place(const fs::path& a, const fs::path& b) {
    // The second test matches two spellings of a file not yet created, such as "out.txt" and
    // "./out.txt", which fs::equivalent cannot compare.
    return same_file(a, b) || resolved_place(a) == resolved_place(b);
}

fs::path input_named_as_output(const fs::path& output, std::span<const fs::path> inputs) {
    for (const fs::path& input : inputs) {
        if (same_file(output, input)) return input;
    }
    return {};
}

OutputKind output_kind(const fs::path& final_path) {
    if (final_path.empty()) throw std::runtime_error("an output needs a non-empty name");
    const fs::path name = final_path.filename();
    // "dir/" has an empty filename and "a/.." ends in "..", so both are refused before the status
    // is read.
    if (name.empty() || name == "." || name == "..") refuse(final_path, "is a folder, not a file name");
    std::error_code error;
    // fs::status follows links, so a link to a regular file is Replaced and a link to a folder is
    // refused. Each refuse throws, so no case falls into the next one.
    const fs::file_status status = fs::status(final_path, error);
    switch (status.type()) {
        case fs::file_type::not_found:
        case fs::file_type::regular:
            return OutputKind::Replaced;
        case fs::file_type::directory:
            refuse(final_path, "is a folder");
        case fs::file_type::character:
        case fs::file_type::fifo:
            return OutputKind::Direct;
        case fs::file_type::none:
            // file_type::none is what fs::status gives when it failed, so the error's message is
            // the reason.
            refuse(final_path, error.message());
        default:
            refuse(final_path, "is a special file, not a regular file, a device or a pipe; refused");
    }
}

void check_output_place(const fs::path& final_path) {
    if (output_kind(final_path) == OutputKind::Direct) {
        if (::access(final_path.c_str(), W_OK) != 0) refuse(final_path, std::strerror(errno));
        return;
    }
    // Constructing and dropping an uncommitted OutputFile proves that the temporary can be created
    // in the folder, and removes it again.
    OutputFile probe(final_path);  // created and, without a commit, removed
}

fs::path temporary_name(const fs::path& final_path) {
    const std::string pid = std::to_string(::getpid());
    const std::string name = final_path.filename().string() + ".partial-" + pid;
    // The process id keeps two runs writing the same output apart. With NAME_MAX 255, a
    // 250-character name plus ".partial-12345" is 264 characters, so the hex std::hash of the name
    // takes its place.
    if (name.size() <= NAME_MAX) return final_path.parent_path() / name;
    char hash[24];
    std::snprintf(hash, sizeof hash, "%zx", std::hash<std::string>{}(final_path.filename().string()));
    return final_path.parent_path() / (".partial-" + pid + "-" + hash);
}

OutputFile::OutputFile(fs::path final_path, std::ios::openmode mode) : final_(std::move(final_path)), target_(final_) {
    const OutputKind kind = output_kind(final_);
    if (kind == OutputKind::Direct) {
        stream_.open(final_, mode | std::ios::out);
    } else {
        std::error_code error;
        // Only when final_ itself is a link does target_ become the resolved file, so the rename
        // replaces that file and keeps the link.
        if (fs::is_symlink(fs::symlink_status(final_, error))) target_ = resolved_place(final_);
        temporary_ = temporary_name(target_);
        stream_.open(temporary_, mode | std::ios::out | std::ios::trunc);
    }
    if (!stream_) {
        // errno is read right after the failed open, before building the message can change it.
        const int code = errno;
        throw std::runtime_error("cannot write " + final_.string() + ": " + std::strerror(code));
    }
}

OutputFile::~OutputFile() {
    // A direct output has no temporary, so for it only the stream is closed.
    if (committed_) return;
    stream_.close();
    std::error_code ignored;
    if (!temporary_.empty()) fs::remove(temporary_, ignored);
}

void OutputFile::close() {
    stream_.close();
    // The state is checked after close so that a failure while flushing the buffered data also
    // counts. committed_ is set here so that the destructor does nothing more.
    if (!stream_) {
        std::error_code ignored;
        if (!temporary_.empty()) fs::remove(temporary_, ignored);
        committed_ = true;
        throw std::runtime_error("cannot write " + final_.string() + ": a write failed");
    }
}

void OutputFile::place() {
    // committed_ is set first, so the destructor never removes the temporary, even when the rename
    // throws; the error path removes it itself.
    committed_ = true;
    if (temporary_.empty()) return;
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        throw std::runtime_error("cannot write " + final_.string() + ": " + error.message());
    }
}

void OutputFile::commit() {
    close();
    place();
}

void OutputSet::add(const fs::path& final_path, std::span<const fs::path> inputs) {
    const fs::path input = input_named_as_output(final_path, inputs);
    if (!input.empty()) refuse(final_path, "is the input " + input.string() + "; refused");
    if (holds(final_path)) refuse(final_path, "is named for two outputs of the run");
    check_output_place(final_path);
    // The three vectors grow together and stay aligned by index.
    places_.push_back(final_path);
    contents_.emplace_back();
    sources_.emplace_back();
}

bool OutputSet::holds(const fs::path& path) const {
    for (const fs::path& place : places_) {
        if (same_place(place, path)) return true;
    }
    return false;
}

std::size_t OutputSet::index_of(const fs::path& final_path) const {
    // Paths are compared exactly as spelled in add, not with same_place, so callers must reuse
    // that spelling.
    for (std::size_t k = 0; k < places_.size(); ++k) {
        if (places_[k] == final_path) return k;
    }
    throw std::logic_error("no output " + final_path.string() + " in the set");
}

void OutputSet::set_contents(const fs::path& final_path, std::string bytes) {
    const std::size_t k = index_of(final_path);
    contents_[k] = std::move(bytes);
    sources_[k].clear();
}

void OutputSet::set_contents_from(const fs::path& final_path, const fs::path& source) {
    const std::size_t k = index_of(final_path);
    contents_[k].clear();
    // Made absolute now, so a later change of the working folder does not change which file commit
    // reads.
    sources_[k] = fs::absolute(source);
}

namespace {

// Copies the file `source` to `out`; an empty file copies nothing.
void copy_source(const fs::path& source, const fs::path& final_path, std::ostream& out) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw std::runtime_error("cannot write " + final_path.string() + ": cannot read " + source.string());
    // Streaming an empty rdbuf() sets failbit on `out`, which close() would then report as a
    // failed write.
    if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
}

}  // namespace

void OutputSet::commit() {
    std::vector<std::unique_ptr<OutputFile>> files;
    for (std::size_t k = 0; k < places_.size(); ++k) {
        files.push_back(std::make_unique<OutputFile>(places_[k], std::ios::binary));
        if (sources_[k].empty()) {
            files.back()->stream() << contents_[k];
        } else {
            copy_source(sources_[k], places_[k], files.back()->stream());
        }
        files.back()->close();
    }
    // Reached only after every file was written and closed; OutputFile objects already made when a
    // throw leaves the first loop remove their temporaries.
    for (const auto& file : files) file->place();
}

}  // namespace sheet
