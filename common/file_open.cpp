#include "common/file_open.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>

#include "common/errors.hpp"

namespace sheet {

namespace {

// Opens the file with the POSIX flags and closes it again: 0 when the open succeeds, otherwise the
// system's error number. This gives the error number of a failed open, and the exclusive create
// that a print file which must be new needs; the stream is opened afterwards.
int probe_open(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return errno != 0 ? errno : EIO;
    int error = 0;
    struct stat info {};
    if ((flags & O_ACCMODE) == O_RDONLY && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        error = EISDIR;  // a directory opens for reading but is no deck
    }
    ::close(fd);
    return error;
}

// The error number an open for writing would give, without creating or truncating anything:
// an existing file is opened without truncation, a missing one created exclusively and removed.
int probe_writable(const std::string& path) {
    const int existing = probe_open(path, O_WRONLY);
    if (existing != ENOENT) return existing;
    const int created = probe_open(path, O_WRONLY | O_CREAT | O_EXCL);
    if (created == 0) ::unlink(path.c_str());
    return created;
}

// The errno of a stream open that failed after a successful probe.
int stream_open_error() { return errno != 0 ? errno : EIO; }

// The one-line report, then the ending message.
[[noreturn]] void fail_one_line(const NameField& name, int code, std::string_view ending) {
    throw FatalError(open_failure_report(name.field(), code) + std::string(ending));
}

// " <<<  File= " name, then on a new line "      IOstat=" code, then the ending message.
[[noreturn]] void fail_two_lines(const NameField& name, int code, std::string_view ending) {
    static const fmt::EditList report("(2A,/,A,I5)");
    throw FatalError(report.write({" <<<  File= ", name.field(), "      IOstat=", code}) + std::string(ending));
}

// Data files have no screen rule: a blank answer names no file at all.
void require_name(const NameField& name, std::string_view ending) {
    if (name.is_blank()) {
        throw FatalError(" <<<  No file name was given  >>>\n" + std::string(ending));
    }
}

bool is_dummy(const NameField& name) { return UPCASE(name.name()) == "DUMMY"; }

constexpr std::string_view kPrintEndingNew = "<<<  PRNT_FILE open error     ";
constexpr std::string_view kPrintEndingReplace = "<<<  PRNT_FILE open error  >>>";
constexpr std::string_view kDataEnding = "<<<  DATA_FILE open error  >>>";
constexpr std::string_view kWdataEnding = "<<<  Wdata_File open error  >>>";

// Selects the screen or the discarding sink for their names and returns true; otherwise
// completes the name of a print file (default extension, folded to capitals).
bool select_special_target(PrintStream& stream, NameField& name) {
    if (IS_TERMINAL(name)) {
        stream.select_screen();
        return true;
    }
    // "DUMMY" is recognised before the default extension is added: with the extension no name
    // could ever equal "DUMMY", while 'dummy.prn' must stay an ordinary file.
    if (is_dummy(name)) {
        UPCASE(name);
        stream.select_discard();
        return true;
    }
    ADD_EXT(name, ".PRN");
    UPCASE(name);
    return false;
}

}  // namespace

std::string open_failure_report(std::string_view name, int code) {
    static const fmt::EditList report("(3A,I5,A)");
    return report.write({" <<<  File= ", std::string(name), "  IOstat=", code, " >>>"});
}

void OPEN_PRNT(PrintStream& stream, NameField& name, PrintFileRule rule) {
    if (select_special_target(stream, name)) return;
    const std::string path = name.name();
    const bool must_be_new = rule == PrintFileRule::MustBeNew;
    const int flags = O_WRONLY | O_CREAT | (must_be_new ? O_EXCL : O_TRUNC);
    int code = probe_open(path, flags);
    if (code == 0 && !stream.select_file(path)) code = stream_open_error();
    if (code == 0) return;
    if (must_be_new) fail_two_lines(name, code, kPrintEndingNew);
    fail_one_line(name, code, kPrintEndingReplace);
}

std::string print_file_name(PrintStream& stream, NameField& name) {
    if (select_special_target(stream, name)) return {};
    return name.name();
}

void check_print_file(const NameField& name) {
    if (const int code = probe_writable(name.name()); code != 0) fail_one_line(name, code, kPrintEndingReplace);
}

void OPEN_DATA(std::ifstream& stream, NameField& name) {
    require_name(name, kDataEnding);
    ADD_EXT(name, ".DAT");
    const std::string path = name.name();
    int code = probe_open(path, O_RDONLY);
    if (code == 0) {
        stream.open(path);
        if (!stream.is_open()) code = stream_open_error();
    }
    if (code != 0) fail_one_line(name, code, kDataEnding);
}

std::string other_case_file(const std::string& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) return {};
    const std::filesystem::path given(path);
    const std::string extension = given.extension().string();
    const std::string stem =
        given.parent_path().empty() ? given.stem().string() : (given.parent_path() / given.stem()).string();
    const std::string swapped_extension =
        stem + (extension == LOWCASE(extension) ? UPCASE(extension) : LOWCASE(extension));
    const std::string folder = given.parent_path().string();
    const std::string file = given.filename().string();
    const auto in_folder = [&](const std::string& name) {
        return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
    };
    for (const std::string& candidate : {swapped_extension, in_folder(LOWCASE(file)), in_folder(UPCASE(file))}) {
        if (candidate != path && std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

void OPEN_DECK(std::ifstream& stream, NameField& name, std::ostream& screen) {
    require_name(name, kDataEnding);
    ADD_EXT(name, ".dat");
    const std::string other = other_case_file(name.name());
    if (!other.empty()) {
        screen << "\n <<<  Note: " + name.name() + " does not exist; reading " + other +
                      ", the same name in the other case  >>>\n";
        name.assign(other);
    }
    OPEN_DATA(stream, name);
}

void OPEN_WDATA(std::ofstream& stream, NameField& name) {
    const std::string path = data_file_name(name);
    int code = probe_open(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (code == 0) {
        stream.open(path, std::ios::out | std::ios::trunc);
        if (!stream.is_open()) code = stream_open_error();
    }
    if (code != 0) fail_one_line(name, code, kWdataEnding);
}

std::string data_file_name(NameField& name) {
    require_name(name, kWdataEnding);
    ADD_EXT(name, ".DAT");
    return name.name();
}

void check_data_file(const NameField& name) {
    if (const int code = probe_writable(name.name()); code != 0) fail_one_line(name, code, kWdataEnding);
}

}  // namespace sheet
