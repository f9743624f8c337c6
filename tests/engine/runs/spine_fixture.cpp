/*
 * Sets up each test in a fresh folder of its own and runs the modelling engine there, either
 * in-process on string streams or as a forked child program whose input and output are files.
 * SetUp must run before any helper, because every helper and the engine itself use paths relative
 * to the current directory that SetUp switches to dir_. TearDown undoes that switch. Small helpers
 * write and read files there, pick 4096-byte records out of work files, and supply the sample and
 * small decks and their answers.
 */
#include "spine_fixture.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "common/errors.hpp"
#include "engine/run/sheetmodel.hpp"

namespace sheet::engine::testing {

void SpineTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::random_device seed;
    // The random number keeps repeated or concurrent runs of the same test from sharing a folder.
    std::string name =
        "spine_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(seed());
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests
    dir_ = fs::temp_directory_path() / name;
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    // The engine writes its files by relative name, so they land in dir_.
    fs::current_path(dir_);
}

void SpineTest::TearDown() {
    // The previous directory is restored before the folder is removed, so the process never sits
    // in a deleted directory.
    fs::current_path(previous_);
    fs::remove_all(dir_);
}

RunResult SpineTest::run_engine(const std::string& answers) {
    std::istringstream keyboard(answers);
    std::ostringstream screen;
    RunResult result;
    // A FatalError sets message and status; a normal end keeps the default status 0 and an empty
    // message, and the screen is captured either way.
    try {
        run_sheetmodel(keyboard, screen);
    } catch (const FatalError& error) {
        result.message = error.message();
        result.status = error.status();
    }
    result.screen = screen.str();
    return result;
}

RunResult SpineTest::run_program(const std::string& answers, const std::string& name,
                                 const std::vector<std::pair<std::string, std::string>>& environment) {
    const fs::path program = fs::path(SUITE_BINARY_DIR) / name;
    put_file("answers.txt", answers);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Runs only in the child; the relative names resolve in the test's folder, since the child
        // inherits the current directory.
        const int in = ::open("answers.txt", O_RDONLY);
        const int out = ::open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exits with 126 when either file cannot be opened, and with 127 below if execl returns.
        if (in < 0 || out < 0) _exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // The variables are set in the child only and overwrite any existing value, so the test
        // process's environment is unchanged.
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    RunResult result;
    result.screen = contents("screen.txt");
    // A child that ends by a signal reports status -1.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    // Both files are removed so that they do not stay among the files the run leaves behind.
    fs::remove("answers.txt");
    fs::remove("screen.txt");
    return result;
}

void SpineTest::put_file(const fs::path& file, const std::string& text) const {
    std::ofstream(file, std::ios::binary) << text;
}

std::string SpineTest::contents(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> SpineTest::work_words(const fs::path& file, std::int32_t record, std::size_t count,
                                         std::size_t word) const {
    std::ifstream in(file, std::ios::binary);
    // Records count from 1. For example, record 3 and word 2 start at byte 2·4096 + 2·4 = 8200.
    in.seekg(static_cast<std::streamoff>(record - 1) * 4096 + static_cast<std::streamoff>(word) * 4);
    std::vector<float> values(count);
    // The floats are read in the host's byte order.
    in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(count * 4));
    if (!in) throw std::runtime_error("work file shorter than expected: " + file.string());
    return values;
}

// A file shorter than four bytes yields only the bytes it has.
std::string SpineTest::status_bytes(const fs::path& file) const { return contents(file).substr(0, 4); }

namespace {

std::string read_source(const char* relative) {
    std::ifstream in(fs::path(SUITE_SOURCE_DIR) / relative, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("missing ") + relative);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string sample_deck() { return read_source("examples/block32.dat"); }
std::string sample_answers_x() { return read_source("examples/block32_x.ans"); }

std::string small_deck() {
    return "Small test deck\n"
           "&GEN_DESCRIPTION ILN=4, JLN=2, DX=1000., DY=2000., NPOINT=1, POINT='P1', XPNT=1.5, YPNT=0.5 &END\n"
           "&EMBED_STRUCTURE NLAYER=2, DZ=0., 1000., SIGMA=0., 0.01, 0.1 &END\n"
           "&INHOM_COND_LAYER IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=100.\n"
           " NS_DPL=0 &END\n"
           "1. 2. 3. 4. 5. 6. 7. 8.\n";
}

std::string small_answers() {
    return "16 32\n"
           "small\n"
           "small.dat\n"
           "small\n"
           "small\n"
           "intllocl\n"
           "0\n"
           "1.e-3 10\n"
           "10.\n"
           "x\n";
}

// Only the first occurrence is replaced, and a text without `from` throws, so a mistyped edit
// fails loudly.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::invalid_argument("text holds no '" + from + "'");
    return text.replace(at, from.size(), to);
}

}  // namespace sheet::engine::testing
