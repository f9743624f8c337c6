// Writing the files a program produces without ever losing a user's file: an output is refused
// when it is the same file as one of the run's inputs, and a new file is written under a
// temporary name in its folder and renamed over the final name only when it is complete, so a
// failure never leaves a half-written file that looks finished.
#pragma once
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace sheet {

// True when `a` and `b` name one existing file (through links, ".." or another spelling).
// A missing file is the same as no other file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The first of `inputs` that is the same file as `output`, or an empty path.
std::filesystem::path input_named_as_output(const std::filesystem::path& output,
                                            std::span<const std::filesystem::path> inputs);

// An output file written under a temporary name beside its final name. `commit()` closes it,
// checks that every write succeeded and renames it into place; destroying it without a commit
// (an error on the way) removes the temporary file and leaves any earlier file of the final
// name untouched.
class OutputFile {
public:
    // Opens "<final>.partial-<pid>" for writing. Throws std::runtime_error with a one-line
    // reason when it cannot be created.
    explicit OutputFile(std::filesystem::path final_path, std::ios::openmode mode = std::ios::out);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    std::ofstream& stream() { return stream_; }
    const std::filesystem::path& final_path() const { return final_; }

    // Closes the file and renames it into place. Throws std::runtime_error when a write failed
    // or the rename did not succeed (the temporary file is then removed).
    void commit();

private:
    std::filesystem::path final_;
    std::filesystem::path temporary_;
    std::ofstream stream_;
    bool committed_ = false;
};

}  // namespace sheet
