/*
 * Gives each test its own temporary working directory and runs the field program there on a string
 * of typed answers. The run happens either in this process, with string streams for keyboard and
 * screen, or as a spawned binary whose input and output go through files. SetUp must come before
 * any run, since every file is named relative to the directory it switches to. TearDown switches
 * back and deletes the directory. Helpers read and write files, split screen text into lines and
 * compare output with checked-in golden files.
 */
#include "run_support.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "common/program_main.hpp"
#include "fieldmap/fieldmap.hpp"

// Passed to posix_spawn so the child gets this process's environment.
extern char** environ;

namespace sheet::testing {

void FieldmapTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized test names contain '/', which would otherwise add extra directory levels to
    // the path.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    // The random suffix keeps directories of repeated or concurrent runs of the same test apart.
    std::random_device seed;
    dir_ = std::filesystem::temp_directory_path() / ("fieldmap_" + name + "_" + std::to_string(seed()));
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
}

void FieldmapTest::TearDown() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
}

RunResult FieldmapTest::run_in_process(const std::string& answers) {
    std::istringstream keyboard(answers);
    std::ostringstream screen;
    RunResult result;
    result.status = sheet::run_program(keyboard, screen, run_fieldmap);
    result.screen = screen.str();
    return result;
}

RunResult FieldmapTest::run_program(const std::string& answers) {
    put_file("answers.txt", answers);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 0 reads the answers and descriptor 1 writes screen.txt, both in the test
    // directory; standard error is not redirected, so it never reaches the captured screen.
    posix_spawn_file_actions_addopen(&actions, 0, "answers.txt", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = std::string(SUITE_BINARY_DIR) + "/fieldmap";
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    RunResult result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        result.status = -1;
        return result;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A child ended by a signal gets -1, so it still counts as a failure status.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.screen = contents("screen.txt");
    return result;
}

std::string FieldmapTest::contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FieldmapTest::put_file(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A final newline adds no empty line: "a\n\nb\n" gives {"a", "", "b"}, and empty text gives no
// lines.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void expect_matches_golden(const std::string& text, const std::string& golden_name) {
    const std::filesystem::path golden = std::filesystem::path(SUITE_TEST_DATA) / "fieldmap" / "golden" / golden_name;
    // With FIELDMAP_UPDATE_GOLDEN=1 the golden file is overwritten with the actual text and
    // nothing is compared.
    const char* update = std::getenv("FIELDMAP_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << text;
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << "no golden file " << golden;
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::string> want = split_lines(expected);
    const std::vector<std::string> got = split_lines(text);
    int reported = 0;
    // At most five differing lines are reported; a line beyond either end shows as "<no line>".
    for (std::size_t k = 0; k < std::max(want.size(), got.size()) && reported < 5; ++k) {
        const std::string w = k < want.size() ? want[k] : "<no line>";
        const std::string g = k < got.size() ? got[k] : "<no line>";
        if (w != g) {
            ADD_FAILURE() << golden_name << " line " << k + 1 << "\n  expected: [" << w << "]\n  actual:   [" << g
                          << "]";
            ++reported;
        }
    }
    // Catches differences that splitting hides: "a\n" and "a" both split to {"a"} but have lengths
    // 2 and 1.
    EXPECT_EQ(expected.size(), text.size()) << golden_name << ": the texts differ in length";
}

}  // namespace sheet::testing
