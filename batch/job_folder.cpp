/*
 * Gives each period its own folder in which the engine runs, fills it with the inputs, and
 * afterwards hands over only the files the run made. The constructor creates the root and a
 * working folder nested deep enough for relative inputs that climb with "..". It writes or links
 * every relative input into that folder and records the inputs' top-level names. made_files skips
 * those names, and move_into and carry move or read the rest. The destructor removes the whole
 * root, and InFolder switches the current directory for a scope and restores it afterwards.
 */
#include "batch/job_folder.hpp"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "batch/answer_files.hpp"
#include "batch/scratch_files.hpp"
#include "common/errors.hpp"
#include "common/output_file.hpp"

namespace sheet::batch {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void job_folder_error(const std::string& what, const std::error_code& error) {
    throw FatalError(" <<<  " + what + ": " + error.message() + "  >>>");
}

// How many folders a relative name climbs above the folder it is read from ("../deck.dat": 1).
int levels_up(const fs::path& name) {
    int levels = 0;
    // Only leading ".." parts are counted: "../../a" gives 2, and "a/../../b" normalizes to "../b"
    // and gives 1.
    for (const fs::path& part : name.lexically_normal()) {
        if (part != "..") break;
        ++levels;
    }
    return levels;
}

// The job's working folder: as many levels below its root as its inputs climb, so that every
// relative input name read from it still ends inside the root.
fs::path working_folder(const fs::path& root, const std::vector<JobInput>& inputs) {
    fs::path work = root;
    int depth = 0;
    for (const JobInput& input : inputs) {
        if (!fs::path(input.name).is_absolute()) depth = std::max(depth, levels_up(input.name));
    }
    // Each level adds a folder "w": with inputs "../d.dat" and "x" the work folder is root/w, so
    // "../d.dat" resolves to root/d.dat.
    for (int k = 0; k < depth; ++k) work /= "w";
    return work;
}

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A stream that failed without reaching its end means the file could not be opened or read.
    if (!in.eof() && in.fail()) throw FatalError(" <<<  Cannot read " + file.string() + "  >>>");
    return bytes;
}

}  // namespace

JobFolder::JobFolder(const fs::path& run_folder, const fs::path& place, int i, const std::vector<JobInput>& inputs)
    : run_(fs::absolute(run_folder)),
      root_(fs::absolute(place) / ("sheetbatch-" + std::to_string(::getpid()) + "-" + period_tag(i))),
      work_(working_folder(root_, inputs)) {
    std::error_code error;
    // create_directory returns false with no error code when the folder already exists. That case
    // is turned into file_exists, so the job never takes over an existing folder.
    if (!fs::create_directory(root_, error)) {
        if (!error) error = std::make_error_code(std::errc::file_exists);
        job_folder_error("Cannot create the job folder " + root_.string(), error);
    }
    try {
        if (!fs::create_directories(work_, error) && error) job_folder_error("Cannot create " + work_.string(), error);
        for (const JobInput& input : inputs) {
            const fs::path name(input.name);
            if (name.empty() || name.is_absolute()) continue;
            const fs::path place = work_ / name;
            if (fs::exists(fs::symlink_status(place, error))) continue;  // the same input named twice
            fs::create_directories(place.parent_path(), error);
            if (input.contents) {
                std::ofstream(place, std::ios::binary) << *input.contents;
            } else {
                // An input without contents becomes a symbolic link to the file of the same
                // relative name in the run folder.
                fs::create_symlink(run_ / name, place, error);
            }
            if (error) job_folder_error("Cannot place the input " + input.name + " in the job folder", error);
            const fs::path inside = place.lexically_normal().lexically_relative(work_);
            // Only the first component inside the working folder is recorded, so an input
            // "sub/a.dat" records "sub". An input that climbs out of the folder records nothing.
            if (!inside.empty() && *inside.begin() != "..") placed_.insert(inside.begin()->string());
        }
    } catch (...) {
        // The destructor does not run when the constructor throws, so the root is removed here
        // before the exception is passed on.
        fs::remove_all(root_, error);
        throw;
    }
}

JobFolder::~JobFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::vector<fs::path> JobFolder::made_files() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(work_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Only regular files directly in the working folder count; links, folders and placed
        // inputs are left out.
        if (placed_.contains(name) || !fs::is_regular_file(it->symlink_status())) continue;
        files.push_back(it->path());
    }
    if (error) job_folder_error("Cannot list the job folder " + work_.string(), error);
    return files;
}

void JobFolder::move_into(const fs::path& folder, bool with_work_files) const {
    for (const fs::path& file : made_files()) {
        if (!with_work_files && is_work_file_name(file.filename().string())) continue;
        std::error_code error;
        // A failed rename stops the loop, leaving the files moved so far in the target folder.
        fs::rename(file, folder / file.filename(), error);
        if (error) job_folder_error("Cannot move " + file.filename().string() + " out of the job folder", error);
    }
}

std::vector<CarriedFile> JobFolder::carry(bool with_work_files) const {
    std::vector<CarriedFile> carried;
    for (const fs::path& file : made_files()) {
        const std::string name = file.filename().string();
        if (with_work_files || !is_work_file_name(name)) carried.push_back({name, read_bytes(file)});
    }
    return carried;
}

// The current directory belongs to the whole process, so the change holds for every thread until
// the destructor restores it.
InFolder::InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }

InFolder::~InFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

void write_carried_files(const fs::path& folder, const std::vector<CarriedFile>& files) {
    for (const CarriedFile& file : files) {
        try {
            OutputFile out(folder / file.name, std::ios::binary);
            out.stream() << file.bytes;
            out.commit();
        } catch (const std::runtime_error& error) {
            // Errors from OutputFile are rethrown as FatalError in the same " <<<  ...  >>>" form
            // as the other errors of this file.
            throw FatalError(std::string(" <<<  ") + error.what() + "  >>>");
        }
    }
}

}  // namespace sheet::batch
