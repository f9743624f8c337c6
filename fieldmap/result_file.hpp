// The file a run writes its maps or plotting data to. The dialogue only checks its name; the
// file is opened when every answer and every block of the work file has been read, and written
// under a temporary name that replaces the final name when complete: a run that ends on an
// error leaves an earlier file of that name as it was. A name that stands for something other
// than a regular file (a device, a pipe), or a file in a folder where no temporary file can be
// made, is written directly.
#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "common/output_file.hpp"

namespace sheet::fieldmap {

class ResultFile {
public:
    // Opens the file for writing; a file that cannot be created ends the run (kWriteFailed).
    explicit ResultFile(const std::filesystem::path& path);

    std::ostream& stream();
    // Puts the complete file in place; a failed write ends the run (kWriteFailed).
    void commit();

private:
    std::optional<OutputFile> staged_;
    std::ofstream direct_;
};

}  // namespace sheet::fieldmap
