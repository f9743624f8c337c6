/*
 * Starts one of the suite's built programs with posix_spawn and waits for it to end. Its standard
 * input comes from a file, and its standard output and error go to hidden files in the run folder.
 * run_program reads those files back into a ProgramRun and then deletes them. run_with_answers
 * first writes the answer text to a hidden input file, runs the program, and removes that file
 * afterwards.
 */
#include "program_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>

// The child is spawned with this environment, so it sees the same variables as the test process.
extern char** environ;

namespace sheet::testing {

namespace fs = std::filesystem;

fs::path program_path(const std::string& name) { return fs::path(SUITE_BINARY_DIR) / name; }

ProgramRun run_program(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& input,
                       const fs::path& folder) {
    const fs::path out = folder / ".program_out";
    const fs::path err = folder / ".program_err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they are added, so these three opens happen before the chdir
    // below; a relative path is resolved against the test's own working directory. Output and
    // error are truncated so no text from an earlier run remains.
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the buffers of `words`, so `words` must stay alive and unchanged until
    // posix_spawn has returned.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    ProgramRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // If the spawn fails, the caller gets status -1 with empty screen and errors.
    if (spawned != 0) return run;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A program ended by a signal keeps status -1.
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.screen = file_text(out);
    run.errors = file_text(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

ProgramRun run_with_answers(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& answers, const fs::path& folder) {
    const fs::path input = folder / ".program_in";
    // The temporary stream is closed at the end of this statement, so the answers are fully
    // written before the program starts.
    std::ofstream(input, std::ios::binary) << answers;
    ProgramRun run = run_program(program_path(program), arguments, input, folder);
    fs::remove(input);
    return run;
}

std::string file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n'. A last line without a newline still counts, and an empty text gives
    // no lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace sheet::testing
