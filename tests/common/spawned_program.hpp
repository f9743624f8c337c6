// Runs one of the suite's programs as a child process for end-to-end tests: in a given folder,
// with its standard input, output and error connected to files.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace sheet::testing {

struct SpawnFiles {
    std::filesystem::path in;   // standard input, read
    std::filesystem::path out;  // standard output, created or replaced
    std::filesystem::path err;  // standard error; empty: the test's own
};

// Runs `program` with `args` in `folder` and waits for it. Returns its exit status, or -1 when it
// did not start or did not end normally.
inline int run_spawned(const std::filesystem::path& folder, const std::string& program,
                       const std::vector<std::string>& args, const SpawnFiles& files) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, files.in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, files.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!files.err.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, files.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int wait_status = 0;
        waitpid(pid, &wait_status, 0);
        status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

}  // namespace sheet::testing
