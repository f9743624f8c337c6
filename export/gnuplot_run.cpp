/*
 * Finds gnuplot in the folders of a PATH value, runs it on a script with posix_spawn, and puts the
 * rendered PNG in place. render_png goes through find_program, quotes a `-e` setup line with
 * gnuplot_string, and runs run_collecting_errors. It checks the result with png_size and only then
 * calls place_picture. On any failure the temporary picture is removed and ExportError carries the
 * last line gnuplot wrote to its error stream.
 */
#include "export/gnuplot_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "common/output_file.hpp"

// The process environment, handed unchanged to the spawned gnuplot.
extern char** environ;

namespace sheet::exporter {

namespace fs = std::filesystem;

std::optional<fs::path> find_program(std::string_view name, std::string_view search_path) {
    std::size_t start = 0;
    // `<=` visits the empty entry after a trailing ':' as well. For example, "/usr/bin:" yields
    // "/usr/bin" and then "", which is skipped; an empty search_path yields one empty entry and no
    // program.
    while (start <= search_path.size()) {
        std::size_t end = search_path.find(':', start);
        if (end == std::string_view::npos) end = search_path.size();
        const fs::path folder(search_path.substr(start, end - start));
        start = end + 1;
        if (!folder.is_absolute()) continue;  // never the working folder, whatever its spelling
        const fs::path candidate = folder / name;
        std::error_code error;
        // The error_code overload keeps a missing or unreadable folder from throwing, so the
        // search simply moves on. access with X_OK requires execute permission for this process.
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// One bad entry replaces the whole value. For example, "/usr/bin::/bin" has an empty middle entry
// and gives kStandardSearchPath, and so does a PATH set to "".
std::string trusted_search_path(const char* path_value) {
    if (path_value == nullptr) return std::string(kStandardSearchPath);
    const std::string_view value(path_value);
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(':', start);
        if (end == std::string_view::npos) end = value.size();
        if (!fs::path(value.substr(start, end - start)).is_absolute()) return std::string(kStandardSearchPath);
        start = end + 1;
    }
    return std::string(value);
}

std::string environment_search_path() { return trusted_search_path(std::getenv("PATH")); }

// For example, it's becomes 'it''s'; no other character is escaped.
std::string gnuplot_string(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

std::string gnuplot_missing_message(const fs::path& script) {
    // Made absolute so the message names the real folder, whatever the working folder is.
    const fs::path absolute = fs::absolute(script);
    return "gnuplot was not found on PATH; the script " + absolute.string() +
           " is kept: install gnuplot and run 'gnuplot " + absolute.filename().string() + "' in " +
           absolute.parent_path().string();
}

namespace {

// A file name that gnuplot is handed on its command line must stay on one line.
void require_one_line(const fs::path& path) {
    const std::string text = path.string();
    // Bytes below 0x20 include newline, carriage return and tab. The cast to unsigned char lets
    // bytes of 0x80 and above through.
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20; })) {
        throw ExportError("cannot hand gnuplot the name " + text + ": it holds a control character");
    }
}

// The last non-empty line of what gnuplot wrote to its error stream.
std::string last_line(const std::string& text) {
    // Trailing blanks and line ends are skipped first. For example, "warning\nerror: x\n" gives
    // "error: x", and text of only whitespace gives "".
    std::size_t end = text.find_last_not_of(" \n\r\t");
    if (end == std::string::npos) return "";
    std::size_t start = text.rfind('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end - start + 1);
}

struct Finished {
    // A process ended by a signal keeps -1, which render_png treats as failure.
    int status = -1;  // exit status; -1 when the process did not end normally
    std::string errors;
};

// Starts `program` with `args` (argv[0] included), standard input from /dev/null and standard
// output discarded, and waits for it; its error stream is collected.
Finished run_collecting_errors(const fs::path& program, const std::vector<std::string>& args) {
    // The pipe carries the child's error stream: [1] is its write end, [0] is the parent's read
    // end.
    std::array<int, 2> pipe_ends{};
    if (::pipe(pipe_ends.data()) != 0) throw ExportError(std::string("cannot start gnuplot: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard input and output go to /dev/null, the error stream goes to the pipe,
    // and the read end is closed.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    std::vector<char*> argv;
    // posix_spawn takes char* const[], hence the cast; the strings in args outlive the call.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent must close its write end, or read would never see end of file and the loop below
    // would wait forever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    Finished finished;
    if (started != 0) {
        ::close(pipe_ends[0]);
        // posix_spawn returns its error number instead of setting errno, so `started` is what is
        // passed to strerror.
        throw ExportError("cannot start " + program.string() + ": " + std::strerror(started));
    }
    std::array<char, 4096> buffer{};
    // The pipe is drained before waitpid, so a child that writes much to its error stream is not
    // left blocked on a full pipe. EINTR retries the read, while end of file or any other error
    // ends the loop.
    for (;;) {
        const ssize_t got = ::read(pipe_ends[0], buffer.data(), buffer.size());
        if (got > 0) {
            finished.errors.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipe_ends[0]);
    int wait_status = 0;
    // waitpid is repeated when a signal interrupts it.
    while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(wait_status)) finished.status = WEXITSTATUS(wait_status);
    return finished;
}

// Puts the rendered picture `written` in place: renamed over a file, copied into a device or a
// pipe (never renamed over it), following a link to the file it names.
void place_picture(const fs::path& written, const fs::path& png) {
    // Direct outputs are copied through OutputFile and the temporary is removed afterwards; every
    // other kind is renamed.
    if (output_kind(png) == OutputKind::Direct) {
        std::ifstream in(written, std::ios::binary);
        OutputFile out(png, std::ios::binary);
        out.stream() << in.rdbuf();
        out.commit();
        fs::remove(written);
        return;
    }
    std::error_code error;
    // For a link, the rename goes onto the file the link resolves to, so the link itself stays. An
    // error from symlink_status leaves png as the target.
    const fs::path target = fs::is_symlink(fs::symlink_status(png, error)) ? fs::weakly_canonical(png, error) : png;
    fs::rename(written, target, error);
    // This is thrown as runtime_error so that render_png's handler removes the temporary and
    // reports it as ExportError.
    if (error) throw std::runtime_error("cannot write " + png.string() + ": " + error.message());
}

}  // namespace

void render_png(const fs::path& script, const fs::path& png, std::string_view search_path) {
    const std::optional<fs::path> gnuplot = find_program("gnuplot", search_path);
    if (!gnuplot) throw ExportError(gnuplot_missing_message(script));
    // Made absolute so the `cd` inside gnuplot reaches the PNG's folder from any working folder.
    const fs::path folder = fs::absolute(png).parent_path();
    // For example, "map.png.partial-4242", written in the PNG's own folder so the final rename
    // stays within it; the process id keeps two runs apart.
    const std::string temporary = png.filename().string() + ".partial-" + std::to_string(::getpid());
    // All three names end up in gnuplot's arguments, so each is checked for control characters.
    require_one_line(folder);
    require_one_line(temporary);
    require_one_line(script.filename());
    // For example: cd '/data/out'; outfile='map.png.partial-4242'.
    const std::string setup = "cd " + gnuplot_string(folder.string()) + "; outfile=" + gnuplot_string(temporary);
    // The script is named by its bare file name, so it is found in `folder` after the cd; it must
    // therefore lie beside the PNG.
    const Finished finished = run_collecting_errors(*gnuplot, {"gnuplot", "-e", setup, script.filename().string()});
    const fs::path written = folder / temporary;
    std::error_code ignored;
    // Both checks are needed: a zero exit without a PNG signature still counts as a failure.
    if (finished.status != 0 || !png_size(written)) {
        fs::remove(written, ignored);
        const std::string reason = last_line(finished.errors);
        throw ExportError("gnuplot could not render " + script.string() +
                          (reason.empty() ? std::string(" (no PNG written)") : ": " + reason));
    }
    try {
        place_picture(written, png);
    } catch (const std::runtime_error& error) {
        fs::remove(written, ignored);
        throw ExportError(error.what());
    }
}

// The first 24 bytes are the 8-byte signature, the 4-byte chunk length, "IHDR" at offset 12, and
// then width and height at offsets 16 and 20. A shorter file gives nullopt.
std::optional<PngSize> png_size(const fs::path& file) {
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    if (!std::equal(signature.begin(), signature.end(), head.begin())) return std::nullopt;
    if (std::memcmp(head.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    // For example, the bytes 00 00 03 E8 give 1000.
    const auto big_endian = [&](std::size_t at) {
        return static_cast<int>((std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
                                (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]});
    };
    return PngSize{big_endian(16), big_endian(20)};
}

}  // namespace sheet::exporter
