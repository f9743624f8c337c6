// Writing the files a program produces without ever losing a user's file: an output is refused
// when it is the same file as one of the run's inputs, and a new file is written under a
// temporary name in its folder and renamed over the final name only when it is complete, so a
// failure never leaves a half-written file that looks finished. A device or a pipe (/dev/null,
// /dev/stdout) is written directly, never renamed over; a folder or another special file is
// refused. A link is followed: the file it names is replaced, the link kept.
#pragma once
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace sheet {

// True when `a` and `b` name one existing file (through links, ".." or another spelling).
// A missing file is the same as no other file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// True when `a` and `b` are one file, or would be once created: the same existing file, or the
// same place by their absolute names with links and ".." resolved.
bool same_place(const std::filesystem::path& a, const std::filesystem::path& b);

// The first of `inputs` that is the same file as `output`, or an empty path.
std::filesystem::path input_named_as_output(const std::filesystem::path& output,
                                            std::span<const std::filesystem::path> inputs);

// How an output reaches its place.
enum class OutputKind {
    Replaced,  // a regular file, new or replaced: written beside it and renamed over it
    Direct,    // a character device or a pipe: written directly
};

// The checks of an output's place that need no writing: its name ends in a file name, it is no
// folder, and it is a regular file, a link to one, a character device or a pipe (or does not
// exist yet). Returns how it will be written; throws std::runtime_error with a one-line reason
// ("<name>: is a folder") otherwise.
OutputKind output_kind(const std::filesystem::path& final_path);

// output_kind, and for a file to be replaced a temporary file created beside it and removed: the
// folder exists and takes new files. Throws std::runtime_error with a one-line reason.
void check_output_place(const std::filesystem::path& final_path);

// The temporary name beside `final_path` a replaced output is written under:
// "<name>.partial-<pid>", or ".partial-<pid>-<n>" when that would be too long a file name.
std::filesystem::path temporary_name(const std::filesystem::path& final_path);

// An output file written under a temporary name beside its final name. `commit()` closes it,
// checks that every write succeeded and renames it into place; destroying it without a commit
// (an error on the way) removes the temporary file and leaves any earlier file of the final
// name untouched. A device or a pipe is opened and written directly.
class OutputFile {
public:
    // Opens the temporary file (or the device) for writing. Throws std::runtime_error with a
    // one-line reason when the place is refused or the file cannot be created.
    explicit OutputFile(std::filesystem::path final_path, std::ios::openmode mode = std::ios::out);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    std::ofstream& stream() { return stream_; }
    const std::filesystem::path& final_path() const { return final_; }

    // Closes the file and renames it into place. Throws std::runtime_error when a write failed
    // or the rename did not succeed (the temporary file is then removed).
    void commit();

    // The two halves of commit for a set of outputs committed together: `close()` checks the
    // writes (throws as commit does) and `place()` renames the complete file into place.
    void close();
    void place();

private:
    std::filesystem::path final_;
    std::filesystem::path target_;     // the file replaced: final_, or the file a link names
    std::filesystem::path temporary_;  // empty for a direct output
    std::ofstream stream_;
    bool committed_ = false;
};

// The outputs of one run, committed together or not at all: every place is checked when it is
// added (before any work), the contents are written under temporary names only when the run is
// complete, and then every file is renamed into place. When one cannot be written, none is
// replaced and no temporary file is left.
class OutputSet {
public:
    // Checks the place of `final_path` (check_output_place) and that it is none of the set's
    // other outputs and none of `inputs`. Throws std::runtime_error with a one-line reason.
    void add(const std::filesystem::path& final_path, std::span<const std::filesystem::path> inputs = {});

    // True when `path` is the place of one of the set's outputs.
    bool holds(const std::filesystem::path& path) const;

    // Sets the contents of an output added before.
    void set_contents(const std::filesystem::path& final_path, std::string bytes);
    // Sets the contents of an output added before to those of the file `source`, read when the
    // set is committed (for large files that need not be held in memory). A source that cannot
    // be read fails the commit as a write does.
    void set_contents_from(const std::filesystem::path& final_path, const std::filesystem::path& source);

    // Writes every output and renames them into place. Throws std::runtime_error naming the file
    // that could not be written; no output is replaced then.
    void commit();

    const std::vector<std::filesystem::path>& places() const { return places_; }

private:
    std::size_t index_of(const std::filesystem::path& final_path) const;

    std::vector<std::filesystem::path> places_;
    std::vector<std::string> contents_;
    std::vector<std::filesystem::path> sources_;  // empty: the contents are in contents_
};

}  // namespace sheet
