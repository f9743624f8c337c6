// Test support for the batch driver: temporary folders, runs of the driver in a forked child
// (in process, with its working folder set there) and of the `sheetbatch` program, a stand-in
// for the modelling engine that writes complete work files, and small text helpers.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch/sheetbatch.hpp"

namespace sheet::batch::testing {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string read_file(const fs::path& file);
void write_file(const fs::path& file, const std::string& text);
std::vector<std::string> split_lines(const std::string& text);

struct Outcome {
    int status = -1;     // exit status; -1 when the run did not end normally
    std::string screen;  // everything written to the screen, the fatal message last
};

// Runs the driver library in a forked child whose working folder is `folder`, with `keyboard`
// as the driver's keyboard, the given steps and options; the child ends as the program would.
Outcome run_driver_in(const fs::path& folder, const std::string& keyboard, const BatchSteps& steps,
                      const SweepOptions& options = {});

// Runs the program `sheetbatch` in `folder` with `keyboard` as its standard input and `args`
// as its arguments.
Outcome run_program_in(const fs::path& folder, const std::string& keyboard, const std::vector<std::string>& args = {});

// Runs `command` (a program and its arguments) in `folder` with `keyboard` as its standard
// input; the screen is its standard output.
Outcome run_command_in(const fs::path& folder, const std::string& keyboard, const std::vector<std::string>& command);

// What a run leaves: its outcome and the files of its folder.
struct RunResult {
    Outcome outcome;
    std::map<std::string, std::string> files;
};

// Expects `run` to end as `reference` did, with the same screen, and to leave the same files
// with the same bytes.
void expect_same_run(const RunResult& reference, const RunResult& run);

// Every file below `folder` (names relative to it, folders as "name/") with its bytes, for
// comparing what two runs leave; `except` names are left out.
std::map<std::string, std::string> folder_contents(const fs::path& folder, const std::vector<std::string>& except = {});

// The steps of a test run: a stand-in engine and the real diagram step, both logging their
// answer files (one after another, each followed by a line "----") to "engine.log" and
// "diagram.log" in the working folder.
//
// The stand-in engine reads the ten answers, opens its print file as the modelling program does
// (the name upper-cased, ".PRN" added, the file new), creates the kernel file for NBSTEP 0 and
// requires it for NBSTEP -1, and writes a complete QX-PROG work file of the mesh, period and
// polarization it was given, whose fields come from known transfer functions that vary with
// the period and the cell (no transfer function is singular).
BatchSteps logged_steps();

// Steps as light as the driver allows, for long sweeps: the same logs, print files and kernel
// file, but a work file that holds only the period, and a diagram report (opened as the diagram
// step opens it) with the period and one point whose diagrams are all 1.
BatchSteps light_steps();

// Files named in the model deck and the point deck used by the program's tests.
std::string small_model_deck();     // 16 x 32 cells
std::string point_deck(int nbase);  // two points, (3, 5) and (12, 20)

}  // namespace sheet::batch::testing
