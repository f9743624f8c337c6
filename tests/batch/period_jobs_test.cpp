// Sweeps with periods run at once (--jobs N) against the serial sweep of the same answers in a
// folder of the same files: the screen, the exit status and every file left behind (response
// table, reports, EDI files, CSV table, kept work files, and after a failure the failing
// period's scratch files) must be the same byte for byte, whatever N is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "batch_fixture.hpp"

namespace sheet::batch::testing {
namespace {

const std::string kKeyboard = "16 32\nmodel\nperiods\npoints\nresponse\n";
const std::vector<std::string> kExchangeOutputs{"--edi", "edi", "--table", "responses.csv", "--keep-work", "work"};

// A run folder "run" with the model deck, the point deck and the period list, and a deck
// beside it in "decks" for answers that climb out of the run folder.
fs::path prepare_run(const TempFolder& folder, const std::string& periods, const std::vector<std::string>& left_over) {
    const fs::path run = folder / "run";
    fs::create_directories(run);
    fs::create_directories(folder / "decks");
    write_file(run / "model.dat", small_model_deck());
    write_file(folder / "decks" / "model.dat", small_model_deck());
    write_file(run / "periods.dat", periods);
    write_file(run / "points.dat", point_deck(1));
    for (const std::string& name : left_over) write_file(run / name, "from an earlier run\n");
    return run;
}

RunResult sweep(const std::string& keyboard, const std::string& periods, const std::vector<std::string>& left_over,
                const std::vector<std::string>& args) {
    TempFolder folder;
    const fs::path run = prepare_run(folder, periods, left_over);
    RunResult s;
    s.outcome = run_program_in(run, keyboard, args);
    s.files = folder_contents(run, {"keyboard.txt", "screen.txt"});
    return s;
}

std::vector<std::string> with_jobs(const std::string& jobs) {
    std::vector<std::string> args = kExchangeOutputs;
    args.insert(args.end(), {"--jobs", jobs});
    return args;
}

struct JobsCase {
    const char* name;
    std::string keyboard;
    std::string periods;
    std::vector<std::string> left_over;
    std::vector<std::string> jobs;      // the --jobs values compared with the serial sweep
    int status;                         // of the serial sweep
    std::vector<std::string> expected;  // files the serial sweep leaves (a check on the case itself)
};

TEST(PeriodJobs, EveryNumberOfJobsLeavesWhatTheSerialSweepLeaves) {
    const std::vector<JobsCase> cases{
        {"five periods",
         kKeyboard,
         "5\n0.5 10. 100.\n2000. 3.\n",
         {},
         {"1", "2", "3"},
         0,
         {"response.dat", "responses.csv", "edi/Near_block.edi", "DIAG5.PRN", "PR_5Y.PRN", "work/wr_5y.wkf"}},
        {"more jobs than periods", kKeyboard, "2\n10. 100.\n", {}, {"7", "0"}, 0, {"response.dat", "DIAG2.PRN"}},
        {"a deck named from above the run folder",
         "16 32\n../decks/model\nperiods\npoints\nresponse\n",
         "3\n10. 100. 1000.\n",
         {},
         {"3"},
         0,
         {"response.dat", "DIAG3.PRN"}},
        {"a failing period in the middle", kKeyboard, "5\n10. 100. 1.E-7 1000. 20.\n", {}, {"2", "3", "5"}, 1, {}},
        {"an engine report left over in the middle",
         kKeyboard,
         "4\n10. 100. 1000. 20.\n",
         {"PR_3Y.PRN"},
         {"2", "4"},
         0,
         {"response.dat", "DIAG4.PRN", "PR_3Y.PRN"}},
        {"the model deck given as the point deck too",
         "16 32\nmodel\nperiods\nmodel\nresponse\n",
         "2\n10. 100.\n",
         {},
         {"2"},
         1,
         {}},
        {"an answer file left over", kKeyboard, "3\n10. 100. 1000.\n", {"task"}, {"3"}, 0, {"task", "response.dat"}},
    };
    for (const JobsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult serial = sweep(c.keyboard, c.periods, c.left_over, kExchangeOutputs);
        ASSERT_EQ(serial.outcome.status, c.status) << serial.outcome.screen;
        for (const std::string& name : c.expected) EXPECT_TRUE(serial.files.contains(name)) << name;
        if (c.status != 0) {
            EXPECT_FALSE(serial.files.contains("response.dat"));
            EXPECT_FALSE(serial.files.contains("responses.csv"));
        }
        // A failed sweep leaves no file of its own; a file of the user's name is replaced only
        // when it is one of the sweep's outputs.
        for (const auto& [name, bytes] : serial.files) {
            const bool own = name.starts_with("PR_") || name.starts_with("DIAG") || name.starts_with("response") ||
                             name.starts_with("edi/") || name.starts_with("work/");
            if (c.status != 0 && name != "edi/" && name != "work/") {
                EXPECT_FALSE(own) << name;
            }
            EXPECT_FALSE(name.starts_with("sheetbatch-")) << name;
            if (std::find(c.left_over.begin(), c.left_over.end(), name) != c.left_over.end()) {
                EXPECT_EQ(bytes == "from an earlier run\n", !own) << name;
            }
        }
        for (const std::string& jobs : c.jobs) {
            SCOPED_TRACE("--jobs " + jobs);
            expect_same_run(serial, sweep(c.keyboard, c.periods, c.left_over, with_jobs(jobs)));
        }
    }
}

// A sweep of the light steps in `folder` over `periods` with --jobs `jobs`, where each
// period's diagram step first calls `before_diagram` in the period's folder.
Outcome light_sweep(const TempFolder& folder, const std::string& periods, int jobs,
                    const std::function<void()>& before_diagram) {
    write_file(folder / "model.dat", small_model_deck());
    write_file(folder / "periods.dat", periods);
    write_file(folder / "points.dat", point_deck(1));
    BatchSteps steps = light_steps();
    steps.diagram = [diagram = steps.diagram, before_diagram](std::istream& answers, std::ostream& screen) {
        before_diagram();
        diagram(answers, screen);
    };
    SweepOptions options;
    options.jobs = jobs;
    return run_driver_in(folder.path(), kKeyboard, steps, options);
}

// A job that dies without a word (here: it aborts in its second period) ends the sweep with a
// one-line reason instead of a hang or a table without that period; no job folder stays.
TEST(PeriodJobs, AJobThatDiesEndsTheSweep) {
    TempFolder folder;
    const Outcome outcome = light_sweep(folder, "3\n1. 2. 3.\n", 2, [] {
        if (fs::exists("wr_2x.wkf")) std::abort();
    });
    EXPECT_EQ(outcome.status, 99);
    EXPECT_TRUE(outcome.screen.ends_with("exception: the job of period 2 ended without a result (signal 6)\n"))
        << outcome.screen;
    for (const auto& [name, bytes] : folder_contents(folder.path())) {
        EXPECT_FALSE(name.starts_with("response.dat")) << name;
        EXPECT_FALSE(name.starts_with("DIAG")) << name;
        EXPECT_FALSE(name.starts_with("sheetbatch-")) << name;
    }
}

// Each job is one process that runs period after period, as the serial sweep does, so that a
// sweep of many periods starts no more processes than jobs (a process per period paid again
// for its memory). Every period leaves a file named after its process.
TEST(PeriodJobs, EachJobRunsPeriodAfterPeriod) {
    TempFolder folder;
    const fs::path run = folder.path();
    const Outcome outcome = light_sweep(folder, "7\n1. 2. 3. 4. 5. 6. 7.\n", 3, [run] {
        std::ofstream(run / ("ran-in-" + std::to_string(::getpid()))).close();
    });
    ASSERT_EQ(outcome.status, 0) << outcome.screen;
    int processes = 0;
    for (const auto& [name, bytes] : folder_contents(folder.path())) processes += name.starts_with("ran-in-") ? 1 : 0;
    EXPECT_EQ(processes, 3);
    EXPECT_TRUE(fs::exists(folder / "DIAG7.PRN"));
}

}  // namespace
}  // namespace sheet::batch::testing
