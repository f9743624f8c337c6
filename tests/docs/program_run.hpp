// Runs one of the suite's programs as a user would: its standard input from a file, its standard
// output and standard error caught, in a given folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sheet::testing {

struct ProgramRun {
    int status = -1;     // the exit status; -1 when the program did not start or did not exit
    std::string screen;  // standard output
    std::string errors;  // standard error
};

// The built program of that name (in the build folder).
std::filesystem::path program_path(const std::string& name);

// Runs `program` with `arguments` in `folder`, standard input read from `input` (a file).
ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& input, const std::filesystem::path& folder);

// The same with `answers` as the text of standard input.
ProgramRun run_with_answers(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& answers, const std::filesystem::path& folder);

std::string file_text(const std::filesystem::path& file);
std::vector<std::string> text_lines(const std::string& text);

}  // namespace sheet::testing
