/*
 * Provides the test support declared in batch_fixture.hpp: temporary folders, file and line
 * helpers, driver runs in a forked child, program runs through run_spawned, and two pairs of batch
 * steps. Each step reads the whole answer text the driver gives it and appends it, with a "----"
 * line, to a log in the folder named by SHEET_TEST_LOG_FOLDER, which run_driver_in sets in its
 * child. take_engine_answers parses the ten answers, opens the print file as new, and creates or
 * requires the kernel file. Only after that is the work file written: in full by write_work_file,
 * or as the bare period by light_engine. light_diagram reads that period back from the X work file
 * to write its report.
 */
#include "batch_fixture.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "../common/spawned_program.hpp"
#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "common/print_stream.hpp"
#include "common/record_store.hpp"
#include "common/work_file.hpp"
#include "common/work_header.hpp"
#include "diagram/respdiagram.hpp"

extern char** environ;

namespace sheet::batch::testing {

namespace {

using Cf = std::complex<float>;
using Cd = std::complex<double>;

// Gives the exit code when the child exited normally, and -1 when it was ended by a signal, which
// is what Outcome::status documents.
int exit_status(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

// The logs go to the run folder of run_driver_in (the steps themselves run in the sweep's job
// folders), or to the working folder.
constexpr const char* kLogFolderVariable = "SHEET_TEST_LOG_FOLDER";

// Without the variable the log lands in the current working folder. Each call opens the file in
// append mode, so the answers of successive steps pile up in one log.
void append_log(const char* log, const std::string& text) {
    const char* folder = std::getenv(kLogFolderVariable);
    const fs::path file = folder != nullptr ? fs::path(folder) / log : fs::path(log);
    std::ofstream(file, std::ios::app) << text << "----\n";
}

// Reads the stream to its end into one string; a stream that never opened gives an empty string.
std::string slurp(std::istream& in) { return {std::istreambuf_iterator<char>(in), {}}; }

// The fields of polarization k (1: X, 2: Y) at cell (i, j) for period T: E = Z H and Hz = V H
// with transfer functions that change with T and with the cell.
struct CellFields {
    Cf source_x, source_y, normal_hx, normal_hy, Ex, Ey, Hx, Hy, Hz;
};

// E is Z times H and Hz is V times H, with a 2x2 Z and a tipper V built from the cell (i, j) and s
// = sqrt(T). For example, at T = 1 and i = 1, zxy = 1.02e-3·(1 + 1i), since log10(1) is 0. Because
// i and j are integers, (i - 8.3) and (j - 16.3) are never zero.
CellFields cell_fields(int k, int i, int j, double T) {
    const double s = std::sqrt(T);
    const Cd zxx = 1e-4 * (i - 8.3) / 8.0 * Cd(1.0, -0.5);
    const Cd zxy = 1e-3 * s * (1.0 + i / 50.0) * Cd(1.0, 1.0 + 0.1 * std::log10(T));
    const Cd zyx = -1e-3 * s * (1.0 + j / 50.0) * Cd(1.0, 0.8);
    const Cd zyy = 1e-4 * (j - 16.3) / 16.0 * Cd(0.5, 1.0);
    const Cd vzx = 0.01 * (i - 8.3) * Cd(1.0, 0.2) / s;
    const Cd vzy = 0.005 * (j - 16.3) * Cd(0.3, -1.0);
    const Cd hx = k == 1 ? Cd(1.0, 0.02) : Cd(-0.2, 0.01);
    const Cd hy = k == 1 ? Cd(0.1, -0.05) : Cd(1.0, 0.03);
    const Cd z0 = 1e-3 * s * Cd(1.0, 1.0);
    CellFields f;
    // Polarization X puts its source and unit normal field on the other axis from Y: the X source
    // is -z0 on y, and the Y source is +z0 on x.
    f.source_x = k == 1 ? Cf() : Cf(z0);
    f.source_y = k == 1 ? Cf(-z0) : Cf();
    f.normal_hx = k == 1 ? Cf(1.0F) : Cf();
    f.normal_hy = k == 1 ? Cf() : Cf(1.0F);
    // The products are computed in double and then narrowed to the float planes the work file
    // holds.
    f.Ex = Cf(zxx * hx + zxy * hy);
    f.Ey = Cf(zyx * hx + zyy * hy);
    f.Hx = Cf(hx);
    f.Hy = Cf(hy);
    f.Hz = Cf(vzx * hx + vzy * hy);
    return f;
}

// The header describes the mesh, period and polarization. DXDY matches DX·DY (1000·1000), NXY
// matches NX·NY, and both Z entries use the same 1e-3·sqrt(T) scale as z0 in cell_fields.
WorkHeader header_of(int NX, int NY, float T, char polarization) {
    WorkHeader h;
    h.title = fmt::field("Stand-in model of the batch tests", 80);
    h.T = T;
    h.polarization = polarization;
    h.NX = NX;
    h.NY = NY;
    h.NXY = NX * NY;
    h.DX = h.DY = 1000.0F;
    h.DXDY = 1.0e6F;
    h.NLAYER = 1;
    h.DZ[1] = 1000.0F;
    h.SIGMA[1] = 0.01F;
    h.SIGMA[2] = 0.1F;
    const float s = std::sqrt(T);
    h.Z = {1e-3F * s, 1e-3F * s};
    h.SYB = "LOCL";
    h.SBL = "INTL";
    h.Snorm = h.S0 = 10.0F;
    h.SMLT = 1.0F;
    return h;
}

// Any nonzero status from the record store becomes a std::runtime_error that names the failed
// step.
void check(int status, const char* what) {
    if (status != 0) throw std::runtime_error(std::string("stand-in engine: ") + what);
}

void write_work_file(const std::string& name, int NX, int NY, float T, char polarization) {
    // 'X' gives k = 1; any other letter gives 2.
    const int k = polarization == 'X' ? 1 : 2;
    const std::int32_t NXY = NX * NY;
    const WorkFilePlan plan = record_plan(NXY).work;
    RecordStore store;
    check(store.open('n', name), "open work file");
    std::string status = "   3";
    check(store.write(1, 1, 1, kWorkRecordLength, store_bytes(status)), "status word");
    check(write_header_record(store, header_of(NX, NY, T, polarization)), "header");
    check(write_iteration_state(store, IterateSlots{}, kIterationStateShort), "iteration state");
    // A complex plane is one record of two parts, the real values then the imaginary ones, with
    // NXY floats each.
    auto plane = [&](std::int32_t record, auto value) {
        std::vector<float> re(static_cast<std::size_t>(NXY)), im(re.size());
        for (int i = 1; i <= NX; ++i) {
            for (int j = 1; j <= NY; ++j) {
                const Cf w = value(cell_fields(k, i, j, T));
                re[static_cast<std::size_t>((i - 1) * NY + (j - 1))] = w.real();
                im[static_cast<std::size_t>((i - 1) * NY + (j - 1))] = w.imag();
            }
        }
        check(store.write(record, 2, NXY, kWorkRecordLength, store_bytes(std::span(re)), store_bytes(std::span(im))),
              "plane");
    };
    // A real plane is one record of a single part, the same value in every cell.
    auto real_plane = [&](std::int32_t record, float value) {
        std::vector<float> re(static_cast<std::size_t>(NXY), value);
        check(store.write(record, 1, NXY, kWorkRecordLength, store_bytes(std::span(re))), "plane");
    };
    plane(plan.normal_hx, [](const CellFields& f) { return f.normal_hx; });
    plane(plan.normal_hy, [](const CellFields& f) { return f.normal_hy; });
    // The normal Hz plane is zero in every cell for both polarizations.
    plane(plan.normal_hz, [](const CellFields&) { return Cf(); });
    plane(plan.total_hx, [](const CellFields& f) { return f.Hx; });
    plane(plan.total_hy, [](const CellFields& f) { return f.Hy; });
    plane(plan.total_hz, [](const CellFields& f) { return f.Hz; });
    // Both conductance planes hold 10, the same value the header gives Snorm and S0.
    real_plane(plan.normal_conductance, 10.0F);
    plane(plan.source_x, [](const CellFields& f) { return f.source_x; });
    plane(plan.source_y, [](const CellFields& f) { return f.source_y; });
    real_plane(plan.conductance, 10.0F);
    plane(plan.total_ex, [](const CellFields& f) { return f.Ex; });
    plane(plan.total_ey, [](const CellFields& f) { return f.Ey; });
    check(store.close(), "close");
}

// The ten answers of an engine run, logged; the print file opened as the modelling program
// opens it, and the kernel file created (NBSTEP 0) or required (NBSTEP -1).
struct EngineAnswers {
    int NX = 0;
    int NY = 0;
    float T = 0.0F;
    std::string work_file;
    char polarization = ' ';
};

EngineAnswers take_engine_answers(std::istream& answers, std::ostream& screen) {
    const std::string text = slurp(answers);
    append_log("engine.log", text);
    const std::vector<std::string> lines = split_lines(text);
    if (lines.size() != 10) throw FatalError("stand-in engine: not ten answers");
    EngineAnswers a;
    // Mesh lines such as " 16  32" and "1024 64" both parse, because the stream skips any run of
    // blanks.
    std::istringstream(lines[0]) >> a.NX >> a.NY;
    a.T = std::stof(lines[8]);
    a.work_file = lines[3];
    a.polarization = lines[9].at(0);

    PrintStream print(screen);
    NameField print_name(NameField::kLongWidth, lines[1]);
    OPEN_PRNT(print, print_name, PrintFileRule::MustBeNew);
    print.out() << " stand-in report\n";
    print.close();

    // Only the exact text "0" creates the kernel file; "-1" or anything else requires that it
    // already exists.
    if (lines[6] == "0") {
        std::ofstream(lines[4]) << "kernel\n";
    } else if (!fs::exists(lines[4])) {
        throw FatalError("<<<  GKRN_FILE open error  >>>");
    }
    screen << "   <<<   QX_OUPT   >>>\n";
    return a;
}

void stand_in_engine(std::istream& answers, std::ostream& screen) {
    const EngineAnswers a = take_engine_answers(answers, screen);
    write_work_file(a.work_file, a.NX, a.NY, a.T, a.polarization);
}

// The logged text is replayed as the keyboard of the real diagram program in its batch variant, so
// the program sees exactly what was logged.
void logged_diagram(std::istream& answers, std::ostream& screen) {
    const std::string text = slurp(answers);
    append_log("diagram.log", text);
    std::istringstream keyboard(text);
    diagram::run_respdiagram(keyboard, screen, diagram::DiagramVariant::batch());
}

// The light steps: the engine's "work file" holds only its period, the diagram report only the
// period and one point whose diagrams are all 1.
void light_engine(std::istream& answers, std::ostream& screen) {
    // The work file holds only T as text, which is all that light_diagram reads back.
    const EngineAnswers a = take_engine_answers(answers, screen);
    std::ofstream(a.work_file) << a.T << '\n';
}

void light_diagram(std::istream& answers, std::ostream& screen) {
    const std::string text = slurp(answers);
    append_log("diagram.log", text);
    const std::vector<std::string> lines = split_lines(text);
    float T = 0.0F;
    std::ifstream(lines.at(1)) >> T;
    PrintStream print(screen);
    NameField print_name(NameField::kShortWidth, lines.at(0));
    OPEN_PRNT(print, print_name, PrintFileRule::MustBeNew);
    std::string values;
    for (int d = 0; d < 12; ++d) values += "  1.0000E+00";
    const std::string diagram_line = " Pol.Diag. any         :" + std::string(1, ' ') + values + "\n";
    print.out() << "\n\n title\n\n"
                << fmt::write("(' ',7X,'T=',F13.5,' s')", {T})
                << "\n\n <<  Point         :     i=  1   j=  1     P                     >>\n Z\n";
    for (int k = 0; k < 4; ++k) print.out() << diagram_line;
    print.out() << " V\n" << diagram_line << diagram_line;
    print.close();
}

}  // namespace

// The folder name joins the suite and test names, with '/' from parameterized names replaced by
// '_'. A random_device suffix keeps repeated or parallel runs of one test apart.
TempFolder::TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "sheetbatch_" + std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';  // parameterized tests
    }
    std::random_device seed;
    path_ = fs::temp_directory_path() / (name + "_" + std::to_string(seed()));
    fs::create_directories(path_);
}

// Removal errors go into an error_code, so the destructor never throws.
TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// Read in binary, so the bytes come back as written; a missing file gives an empty string.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return slurp(in);
}

void write_file(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// std::getline drops each '\n', so a final newline adds no empty line and empty text gives no
// lines.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// cout is flushed before fork so that output still buffered is not written twice, once by each
// process. The child moves into `folder` and sets the log variable to that absolute path, so steps
// that run in job folders still log to the run folder. It runs the driver with the keyboard text,
// and a FatalError gives its message and status while any other std::exception gives "exception:"
// and status 99. The parent waits and reads screen.txt.
Outcome run_driver_in(const fs::path& folder, const std::string& keyboard, const BatchSteps& steps,
                      const SweepOptions& options) {
    std::cout.flush();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int status = 0;
        {
            fs::current_path(folder);
            ::setenv(kLogFolderVariable, fs::current_path().c_str(), 1);
            std::ofstream screen("screen.txt");
            std::istringstream in(keyboard);
            try {
                run_sheetbatch(in, screen, steps, options);
            } catch (const FatalError& error) {
                if (!error.message().empty()) screen << error.message() << '\n';
                status = error.status();
            } catch (const std::exception& error) {
                screen << "exception: " << error.what() << '\n';
                status = 99;
            }
        }
        // std::_Exit ends the child without atexit handlers or static destructors, so the copy of
        // the test process does not run gtest's shutdown.
        std::_Exit(status);
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    return {exit_status(wait_status), read_file(folder / "screen.txt")};
}

// The program path is the compile-time SUITE_BINARY_DIR plus "/sheetbatch", followed by the given
// arguments.
Outcome run_program_in(const fs::path& folder, const std::string& keyboard, const std::vector<std::string>& args) {
    std::vector<std::string> command{std::string(SUITE_BINARY_DIR) + "/sheetbatch"};
    command.insert(command.end(), args.begin(), args.end());
    return run_command_in(folder, keyboard, command);
}

// The keyboard goes to keyboard.txt and the output to screen.txt in `folder`. Both files stay
// there, so folder_contents lists them unless they are excepted.
Outcome run_command_in(const fs::path& folder, const std::string& keyboard, const std::vector<std::string>& command) {
    const fs::path input = folder / "keyboard.txt";
    const fs::path output = folder / "screen.txt";
    write_file(input, keyboard);
    Outcome outcome;
    outcome.status =
        sheet::testing::run_spawned(folder, command.front(), {command.begin() + 1, command.end()}, {input, output, {}});
    outcome.screen = read_file(output);
    return outcome;
}

// `except` matches whole relative names. Skipping a folder's name with continue does not stop the
// iterator from descending, so the folder's entries are still listed.
std::map<std::string, std::string> folder_contents(const fs::path& folder, const std::vector<std::string>& except) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (std::find(except.begin(), except.end(), name) != except.end()) continue;
        if (entry.is_directory()) {
            contents[name + "/"] = "";
        } else {
            contents[name] = read_file(entry.path());
        }
    }
    return contents;
}

// The sorted names are compared with ASSERT first, so that run.files.at(name) below cannot throw
// on a missing name. The bytes are compared with EXPECT_TRUE, so a mismatch reports only the
// file's name, not its whole content.
void expect_same_run(const RunResult& reference, const RunResult& run) {
    EXPECT_EQ(run.outcome.status, reference.outcome.status);
    EXPECT_EQ(run.outcome.screen, reference.outcome.screen);
    std::vector<std::string> reference_names, names;
    for (const auto& entry : reference.files) reference_names.push_back(entry.first);
    for (const auto& entry : run.files) names.push_back(entry.first);
    ASSERT_EQ(names, reference_names);
    for (const auto& [name, bytes] : reference.files) EXPECT_TRUE(run.files.at(name) == bytes) << name << " differs";
}

BatchSteps logged_steps() { return {stand_in_engine, logged_diagram}; }

BatchSteps light_steps() { return {light_engine, light_diagram}; }

// The deck is a title line and three namelist groups, followed by four rows of four values, as
// many as ILN by JLN.
std::string small_model_deck() {
    return "Conductive block in a 10 S sheet, 16 x 32 grid\n"
           "&GEN_DESCRIPTION\n"
           "  ILN=4, JLN=4, DX=5000., DY=5000., NPOINT=0\n"
           "&END\n"
           "&EMBED_STRUCTURE\n"
           "  NLAYER=2, DZ=0., 20000., SIGMA=0., 0.002, 0.05\n"
           "&END\n"
           "&INHOM_COND_LAYER\n"
           "  IND_IN=1, DZ0=0., SMLT=1., SNRM=10., SMIN=1., SMAX=1000.\n"
           "&END\n"
           "   10.0   50.0   50.0   10.0\n"
           "   50.0  200.0  200.0   50.0\n"
           "   50.0  200.0  200.0   50.0\n"
           "   10.0   50.0   50.0   10.0\n";
}

// The deck names two points, at (3, 5) and (12, 20) through IDG and JDG; only NBASE varies.
std::string point_deck(int nbase) {
    return " &OUTPUT_POINTS NDIAG=2, PDG='Near block','Far field', IDG=3,12, JDG=5,20, NBASE=" + std::to_string(nbase) +
           " &END\n";
}

}  // namespace sheet::batch::testing
