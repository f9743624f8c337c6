// sheetbatch --mpi under `mpirun -n 2` against the serial sweep of the same answers in a folder
// of the same files: the screen, the exit status and the files left behind must be the same
// byte for byte. A period the sweep refuses is found before any period runs, on every rank, so
// that neither sweep leaves a file of its own behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_fixture.hpp"

namespace sheet::batch::testing {
namespace {

const std::string kKeyboard = "16 32\nmodel\nperiods\npoints\nresponse\n";
const std::vector<std::string> kOutputs{"--edi", "edi", "--table", "responses.csv", "--keep-work", "work"};

RunResult sweep(const std::string& periods, const std::vector<std::string>& command) {
    TempFolder folder;
    write_file(folder / "model.dat", small_model_deck());
    write_file(folder / "periods.dat", periods);
    write_file(folder / "points.dat", point_deck(1));
    RunResult s;
    s.outcome = run_command_in(folder.path(), kKeyboard, command);
    s.files = folder_contents(folder.path(), {"keyboard.txt", "screen.txt"});
    return s;
}

std::vector<std::string> program(const std::vector<std::string>& front, const std::vector<std::string>& args) {
    std::vector<std::string> command = front;
    command.push_back(std::string(SUITE_BINARY_DIR) + "/sheetbatch");
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

TEST(MpiSweep, TwoRanksLeaveWhatTheSerialSweepLeaves) {
    struct Case {
        const char* name;
        std::string periods;
        int status;
        std::vector<std::string> kept_by_ranks;  // files of the serial sweep the ranks keep to themselves
    };
    const std::vector<Case> cases{
        {"five periods", "5\n0.5 10. 100.\n2000. 3.\n", 0, {}},
        {"a refused period in the middle", "4\n10. 100. 0. 1000.\n", 1, {}},
    };
    std::vector<std::string> mpi_args = kOutputs;
    mpi_args.push_back("--mpi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult serial = sweep(c.periods, program({}, kOutputs));
        ASSERT_EQ(serial.outcome.status, c.status) << serial.outcome.screen;
        for (const std::string& name : c.kept_by_ranks) EXPECT_EQ(serial.files.erase(name), 1U) << name;
        expect_same_run(serial, sweep(c.periods, program({SUITE_MPIEXEC, "-n", "2", "--oversubscribe"}, mpi_args)));
    }
}

}  // namespace
}  // namespace sheet::batch::testing
