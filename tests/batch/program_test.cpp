// The program `sheetbatch` with the real modelling engine and diagram step: how each early end
// looks on the screen, with its exit status and the files it leaves, and a whole sweep of
// three periods with two points on a 16 x 32 model.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "batch_fixture.hpp"
#include "common/edit_list.hpp"
#include "response_check.hpp"

namespace sheet::batch::testing {
namespace {

const std::string kKeyboard = "16 32\nmodel\nperiods\npoints\nresponse\n";

void prepare_sweep(const TempFolder& folder, const std::string& periods) {
    write_file(folder / "model.dat", small_model_deck());
    write_file(folder / "periods.dat", periods);
    write_file(folder / "points.dat", point_deck(1));
}

std::vector<std::string> last_lines(const std::string& screen, std::size_t n) {
    const std::vector<std::string> lines = split_lines(screen);
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end()};
}

// A variable of the environment (which the programs a test runs inherit), set for a scope and
// then given back its earlier value.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        if (const char* earlier = std::getenv(name)) earlier_ = earlier;
        ::setenv(name, value, 1);
    }
    ~EnvironmentValue() {
        if (earlier_) {
            ::setenv(name_, earlier_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    std::optional<std::string> earlier_;
};

struct EarlyEnd {
    const char* name;
    std::string keyboard;
    std::string periods;
    std::vector<std::string> left_over;  // files present before the run
    std::vector<std::string> message;    // the last lines of the screen
    std::vector<std::string> kept;       // files present after the run
    std::vector<std::string> absent;     // files not present after the run
};

TEST(Program, EarlyEndsWithTheirMessagesAndStatus) {
    const std::vector<EarlyEnd> cases{
        {"mesh not a multiple of 512",
         "10 10\n",
         "1\n1.\n",
         {},
         {" <<  Enter  3D_mesh NX, NY :  <<<  The work file keeps a real and an imaginary plane of NX*NY values in "
          "whole records of 4096 bytes; grids near 10 x 10 that qualify: 10 x 256, 256 x 10  >>>",
          "<<<  NX*NY   should be multiple of  512  >>>"},
         {},
         {"task"}},
        {"mesh above NXY_MAX",
         "2048 4096\n",
         "1\n1.\n",
         {},
         {" <<  Enter  3D_mesh NX, NY :  <<<  NXY_MAX=4194304    NXY=8388608  >>>",
          "<<<  NX*NY can not be greater than NXY_MAX  >>>"},
         {},
         {"task"}},
        {"101 periods",
         kKeyboard,
         "101\n1. 100*2.\n",
         {},
         {"  Number of periods should be not more than 100"},
         {},
         {"task", "PR_1X.PRN"}},
        {"blank response-file name",
         "16 32\nmodel\nperiods\npoints\n\n",
         "1\n1.\n",
         {},
         {" <<<  No file name was given  >>>", "<<<  Wdata_File open error  >>>"},
         {},
         {"task"}},
        // Outputs and periods that could only fail after the sweep are refused before it.
        {"response file named after the deck",
         "16 32\nmodel\nperiods\npoints\nmodel\n",
         "1\n1.\n",
         {},
         {" <<<  File= " + fmt::field("model.dat", 32) + " is an input of the sweep  >>>",
          "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN", "task"}},
        {"response file named after the point deck in another spelling",
         "16 32\nmodel\nperiods\npoints\n./points.dat\n",
         "1\n1.\n",
         {},
         {" <<<  File= " + fmt::field("./points.dat", 32) + " is an input of the sweep  >>>",
          "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN"}},
        {"response file named after the period list",
         "16 32\nmodel\nperiods\npoints\nperiods\n",
         "1\n1.\n",
         {},
         {" <<<  File= " + fmt::field("periods.dat", 32) + " is an input of the sweep  >>>",
          "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN"}},
        {"response file in a missing folder",
         "16 32\nmodel\nperiods\npoints\nnone/response\n",
         "1\n1.\n",
         {},
         {" <<<  cannot write none/response.dat: No such file or directory  >>>", "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN", "task"}},
        {"response file that is a folder",
         "16 32\nmodel\nperiods\npoints\nold.dat\n",
         "1\n1.\n",
         {"old.dat/"},
         {" <<<  File= " + fmt::field("old.dat", 32) + " is a folder  >>>", "<<<  Wdata_File open error  >>>"},
         {},
         {"PR_1X.PRN"}},
        {"period that the engine's answer rounds to 1e7 s",
         kKeyboard,
         "3\n10. 9999996. 100.\n",
         {},
         {" <<<  Period   2 of the list is 1.00000E+07 s: periods must stay below 1.0E+07 s  >>>"},
         {},
         {"PR_1X.PRN", "task", "response.dat"}},
        // Every input is checked before the first period: nothing of the sweep is left.
        {"period of zero", kKeyboard, "3\n10. 0. 100.\n", {}, {"<<<  Error: the period must be positive  >>>"}, {}, {}},
        {"negative period", kKeyboard, "2\n10. -5.\n", {}, {"<<<  Error: the period must be positive  >>>"}, {}, {}},
        {"period below the shortest",
         kKeyboard,
         "2\n10. 1.E-7\n",
         {},
         {"<<<  Error: the period 1E-07 s lies outside 1E-06 .. 1E+08 s  >>>"},
         {},
         {}},
        {"model deck missing",
         "16 32\nnone\nperiods\npoints\nresponse\n",
         "2\n10. 100.\n",
         {},
         {"<<<  DATA_FILE open error  >>>"},
         {},
         {}},
        {"point deck without a base point",
         "16 32\nmodel\nperiods\nnobase\nresponse\n",
         "2\n10. 100.\n",
         {"nobase.dat=" + point_deck(0)},
         {"<<<  Wrong Definition of the Base Point  >>>"},
         {},
         {}},
        {"point outside the grid",
         "16 32\nmodel\nperiods\noutside\nresponse\n",
         "2\n10. 100.\n",
         {"outside.dat= &OUTPUT_POINTS NDIAG=1, PDG='Off', IDG=17, JDG=5, NBASE=1 &END\n"},
         {"<<<  Wrong  IDiag  value  >>>"},
         {},
         {}},
        {"response file named as a period's report",
         "16 32\nmodel\nperiods\npoints\nDIAG2.PRN\n",
         "2\n10. 100.\n",
         {},
         {" <<<  DIAG2.PRN: is named for two outputs of the run  >>>"},
         {},
         {}},
        {"period report that is a folder",
         kKeyboard,
         "2\n10. 100.\n",
         {"PR_2Y.PRN/"},
         {" <<<  PR_2Y.PRN: is a folder  >>>"},
         {},
         {}},
        {"period beyond any float",
         kKeyboard,
         "1\n1.E39\n",
         {},
         {"<<<  Bad input value '1.E39': a finite real number expected (period list, line 2)  >>>"},
         {},
         {"PR_1X.PRN"}},
    };
    for (const EarlyEnd& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        prepare_sweep(folder, c.periods);
        for (const std::string& file : c.left_over) {
            if (file.ends_with('/')) {
                fs::create_directory(folder / file);
            } else if (const std::size_t equals = file.find('='); equals != std::string::npos) {
                write_file(folder / file.substr(0, equals), file.substr(equals + 1));
            } else {
                write_file(folder / file, "from an earlier run\n");
            }
        }
        const Outcome outcome = run_program_in(folder.path(), c.keyboard);
        EXPECT_NE(outcome.status, 0);
        EXPECT_NE(outcome.status, -1);
        EXPECT_EQ(last_lines(outcome.screen, c.message.size()), c.message) << outcome.screen;
        for (const std::string& file : c.kept) EXPECT_TRUE(fs::exists(folder / file)) << file;
        for (const std::string& file : c.absent) EXPECT_FALSE(fs::exists(folder / file)) << file;
        for (const std::string& file : c.left_over) {
            if (!file.ends_with('/') && file.find('=') == std::string::npos) {
                EXPECT_EQ(read_file(folder / file), "from an earlier run\n") << file;
            }
        }
        // No file of the sweep is left: only the inputs, what was there before and the files of
        // the test's own run of the program.
        for (const auto& [name, bytes] : folder_contents(folder.path())) {
            const bool before = std::any_of(c.left_over.begin(), c.left_over.end(), [&](const std::string& file) {
                return file == name || file.starts_with(name + "=");
            });
            const bool input = name == "model.dat" || name == "points.dat" || name == "periods.dat";
            EXPECT_TRUE(before || input || name == "keyboard.txt" || name == "screen.txt") << name;
        }
        EXPECT_EQ(read_file(folder / "model.dat"), small_model_deck());
        EXPECT_EQ(read_file(folder / "points.dat"), point_deck(1));
        EXPECT_EQ(read_file(folder / "periods.dat"), c.periods);
    }
}

// A sweep whose runs side by side the free memory cannot hold (faked through the environment,
// which the program inherits) ends before its first period and leaves nothing; one job fits.
TEST(Program, RefusesASweepWhoseJobsTheMemoryCannotHold) {
    const EnvironmentValue fake("SHEET_FAKE_FREE_MEMORY", "30000000");
    TempFolder folder;
    prepare_sweep(folder, "2\n10. 100.\n");
    const Outcome refused = run_program_in(folder.path(), kKeyboard, {"--jobs", "2"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(last_lines(refused.screen, 1),
              std::vector<std::string>{"<<<  The sweep's 2 runs side by side need about 35 MB of memory for 16 x 32 "
                                       "cells; only 30 MB are free: give fewer --jobs  >>>"})
        << refused.screen;
    for (const char* gone : {"task", "PR_1X.PRN", "response.dat"}) EXPECT_FALSE(fs::exists(folder / gone)) << gone;

    const Outcome one_job = run_program_in(folder.path(), kKeyboard, {"--jobs", "1"});
    EXPECT_EQ(one_job.status, 0) << one_job.screen;
}

TEST(Program, ThreePeriodsTwoPointsOnASmallModel) {
    TempFolder folder;
    prepare_sweep(folder, "3\n0.5 10.\n2000.\n");
    const Outcome outcome = run_program_in(folder.path(), kKeyboard);
    ASSERT_EQ(outcome.status, 0) << outcome.screen;
    for (const char* kept : {"PR_1X.PRN", "PR_1Y.PRN", "PR_3X.PRN", "PR_3Y.PRN", "DIAG3.PRN"}) {
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    }
    for (const char* gone : {"task", "diag", "gkrn.wkg", "wr_1x.wkf", "wr_3y.wkf"}) {
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    }
    expect_response_table(folder.path(), "response.dat", {" 0.50000E+00", " 1.00000E+01", " 2.00000E+03"}, 2);
}

// The answers of sheetmodel for one polarization of period 2 (10 s) of the small model, with the
// names, the first step (0 makes the kernel file, -1 reuses it) and the controls of a sweep.
std::string modelling_answers(char pol) {
    const bool x = pol == 'X';
    const std::string lower(1, x ? 'x' : 'y');
    return " 16  32\npr_2" + lower + ".prn\nmodel.dat\nwr_2" + lower + ".wkf\ngkrn.wkg\nintllocl\n" +
           (x ? "0" : "-1") + "\n0.0010 1000\n 1.00000E+01\n" + std::string(1, pol) + "\n";
}

// The work files a sweep keeps with --keep-work are those sheetmodel writes for the same deck and
// period, byte for byte, serial or with jobs (on one thread each, so that the sums agree bit for
// bit), and they are committed with the sweep's other outputs.
TEST(Program, KeptWorkFilesAreThoseOfTheModellingProgram) {
    const EnvironmentValue one_thread("SHEET_THREADS", "1");
    TempFolder reference;
    write_file(reference / "model.dat", small_model_deck());
    for (const char pol : {'X', 'Y'}) {
        const Outcome run =
            run_command_in(reference.path(), modelling_answers(pol), {std::string(SUITE_BINARY_DIR) + "/sheetmodel"});
        ASSERT_EQ(run.status, 0) << run.screen;
    }
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        TempFolder folder;
        prepare_sweep(folder, "2\n0.5 10.\n");
        const Outcome outcome = run_program_in(folder.path(), kKeyboard, {"--keep-work", "kept/work", "--jobs", jobs});
        ASSERT_EQ(outcome.status, 0) << outcome.screen;
        for (const char* name : {"wr_2x.wkf", "wr_2y.wkf"}) {
            EXPECT_EQ(read_file(folder / "kept/work" / name), read_file(reference / name)) << name;
        }
        EXPECT_EQ(read_file(folder / "kept/work/wr_1x.wkf").substr(0, 4), "   3") << "a finished work file";
        EXPECT_TRUE(fs::exists(folder / "kept/work/wr_1y.wkf"));
        EXPECT_FALSE(fs::exists(folder / "wr_1x.wkf")) << "the run folder gets no work file";
    }
}

// A process number that is free: that of a child that has ended.
long ended_process() {
    const pid_t pid = fork();
    if (pid == 0) std::_Exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// A sweep run again in its folder replaces its own outputs, whatever an interrupted or killed
// run left there, and removes the private folders of sweeps that are gone (only those).
TEST(Program, ASweepRunAgainInItsFolderReplacesItsOutputs) {
    TempFolder folder;
    prepare_sweep(folder, "2\n0.5 10.\n");
    const std::vector<std::string> args{"--edi", "edi", "--table", "table.csv", "--jobs", "2"};
    ASSERT_EQ(run_program_in(folder.path(), kKeyboard, args).status, 0);
    const std::string first_table = read_file(folder / "response.dat");

    const std::string dead = "sheetbatch-" + std::to_string(ended_process());
    const std::string alive = "sheetbatch-" + std::to_string(::getpid());
    const struct {
        std::string name;
        std::string marker;  // the marker file's text; empty: none
        bool removed;
    } folders[] = {
        {dead, dead.substr(11) + " 0\n", true},
        {alive, alive.substr(11) + " 0\n", false},       // the process still runs
        {dead + "-1", dead.substr(11) + " 0\n", false},  // not a sweep's folder name
        {"sheetbatch-notes", "1 0\n", false},
        {"sheetbatch-" + std::to_string(ended_process()), "", false},  // no marker: the user's
    };
    for (const auto& f : folders) {
        fs::create_directories(folder / f.name / "sheetbatch-1-1");
        write_file(folder / f.name / "sheetbatch-1-1" / "wr_1x.wkf", "twelve megabytes");
        if (!f.marker.empty()) write_file(folder / f.name / "sweep.pid", f.marker);
    }
    for (const char* left : {"task", "diag", "gkrn.wkg", "wr_1x.wkf"}) write_file(folder / left, "left over\n");

    prepare_sweep(folder, "3\n0.5 10. 100.\n");
    const Outcome again = run_program_in(folder.path(), kKeyboard, args);
    ASSERT_EQ(again.status, 0) << again.screen;
    expect_response_table(folder.path(), "response.dat", {" 0.50000E+00", " 1.00000E+01", " 1.00000E+02"}, 2);
    EXPECT_NE(read_file(folder / "response.dat"), first_table);
    EXPECT_GE(split_lines(read_file(folder / "table.csv")).size(), 2U * 3U);
    for (const auto& f : folders) EXPECT_EQ(fs::exists(folder / f.name), !f.removed) << f.name;
    for (const char* left : {"task", "diag", "gkrn.wkg", "wr_1x.wkf"}) {
        EXPECT_EQ(read_file(folder / left), "left over\n") << "a file the sweep did not make stays: " << left;
    }
}

}  // namespace
}  // namespace sheet::batch::testing
