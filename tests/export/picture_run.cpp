#include "picture_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "export/gnuplot_run.hpp"

extern char** environ;

namespace sheet::exporter::picture_testing {

std::string read_text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

namespace {

// This process's environment with PATH replaced.
std::vector<std::string> environment_with_path(const std::string& search_path)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).starts_with("PATH=")) continue;
        environment.emplace_back(*entry);
    }
    environment.push_back("PATH=" + search_path);
    return environment;
}

std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> result;
    for (std::string& word : words) result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// Runs `argv` in `folder` with standard input from `input`, output and errors into files there.
int spawn_in(const fs::path& folder, std::vector<std::string> argv, std::vector<std::string> environment, const fs::path& input,
             const fs::path& out, const fs::path& err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<char*> args = pointers(argv);
    const std::vector<char*> env = pointers(environment);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data()) == 0) {
        int wait_status = 0;
        waitpid(pid, &wait_status, 0);
        if (WIFEXITED(wait_status)) status = WEXITSTATUS(wait_status);
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

}  // namespace

Outcome run_in(const fs::path& folder, const fs::path& program, const std::vector<std::string>& args, const std::string& search_path)
{
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path out = fs::temp_directory_path() / ("picture_run_out_" + std::to_string(::getpid()));
    const fs::path err = fs::temp_directory_path() / ("picture_run_err_" + std::to_string(::getpid()));
    Outcome run;
    run.status = spawn_in(folder, argv, environment_with_path(search_path), "/dev/null", out, err);
    run.out = read_text(out);
    run.err = read_text(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

Outcome sheetexport(const fs::path& folder, const std::vector<std::string>& args)
{
    return run_in(folder, fs::path(SUITE_BINARY_DIR) / "sheetexport", args, environment_search_path());
}

fs::path gnuplot_folder()
{
    const std::optional<fs::path> gnuplot = find_program("gnuplot", environment_search_path());
    return gnuplot ? gnuplot->parent_path() : fs::path();
}

void model_square(const fs::path& folder)
{
    write_text(folder / "square.dat",
               "Conductive square in a 10 S sheet\n"
               "&GEN_DESCRIPTION\n"
               "  ILN=4, JLN=4, DX=5000., DY=5000., NPOINT=0\n"
               "&END\n"
               "&EMBED_STRUCTURE\n"
               "  NLAYER=2, DZ=0., 20000., SIGMA=0., 0.002, 0.05\n"
               "&END\n"
               "&INHOM_COND_LAYER\n"
               "  IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000.\n"
               "&END\n"
               "  200.0  200.0  200.0  200.0\n"
               "  200.0  200.0  200.0  200.0\n"
               "  200.0  200.0  200.0  200.0\n"
               "  200.0  200.0  200.0  200.0\n");
    for (const auto& [polarization, nbstep] : {std::pair{"x", "0"}, std::pair{"y", "-1"}}) {
        const std::string name = std::string("square_") + polarization;
        const fs::path answers = folder / (name + ".ans");
        write_text(answers, "16 32\n" + name + "\nsquare.dat\n" + name + "\nsquare\nintllocl\n" + nbstep + "\n1.e-4 40\n100.\n" +
                                polarization + "\n");
        const int status = spawn_in(folder, {std::string(SUITE_BINARY_DIR) + "/sheetmodel"}, environment_with_path(environment_search_path()),
                                    answers, folder / (name + ".screen"), folder / (name + ".errors"));
        if (status != 0 || !fs::exists(folder / (name + ".wkf"))) {
            throw std::runtime_error("the modelling run " + name + " failed; see " + (folder / (name + ".screen")).string());
        }
    }
}

}  // namespace sheet::exporter::picture_testing
