// sheetinvert from the command line: its usage errors, and a small inversion end to end from EDI
// files that the suite's own writer made of a body's responses computed by the core, to every
// output; an output folder that holds the user's files is refused and they stay as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "batch/edi_file.hpp"
#include "common/text_input.hpp"
#include "engine/model/deck_model.hpp"
#include "export/gnuplot_run.hpp"
#include "sheetinvert/edi_reader.hpp"
#include "sheetinvert/invert_outputs.hpp"
#include "tests/common/spawned_program.hpp"
#include "tests/invert/invert_models.hpp"

namespace sheet::inversion {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class SheetinvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sheetinvert_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program in the test's folder; its standard error is returned in `errors`.
    int run(const std::vector<std::string>& args, std::string& errors) const {
        write_file(dir_ / "stdin", "");
        const int status = sheet::testing::run_spawned(dir_, std::string(SUITE_BINARY_DIR) + "/sheetinvert", args,
                                                       {dir_ / "stdin", dir_ / "stdout", dir_ / "stderr"});
        errors = read_file(dir_ / "stderr");
        return status;
    }

    // A 16 x 16 survey: the start deck (20 S) and 9 stations' EDI files of a 200 S body at 3
    // periods, written by the suite's EDI writer with the grid centre at 0N 0E.
    void make_survey() {
        write_file(dir_ / "start.dck", engine::deck_text(invert::testing::background_model(16, 16, 20.0f), "start"));
        core::Model truth = invert::testing::background_model(16, 16, 20.0f);
        invert::testing::add_body(truth, {6, 5}, {11, 10}, 200.0f);
        const invert::Data data = invert::testing::synthetic_data(
            truth, {3.0f, 30.0f, 300.0f}, invert::testing::station_lattice(truth.grid, 3, 3), {0.05, 0.02, 0.0});
        std::vector<batch::PeriodResult> periods;
        for (const invert::PeriodData& p : data) {
            batch::PeriodResult r{p.period, {"truth", 16, 16, 2000.0, 2000.0}, {}};
            for (const invert::StationData& s : p.stations)
                r.points.push_back({"S" + std::to_string(s.cell.i) + "_" + std::to_string(s.cell.j), s.cell.i, s.cell.j,
                                    (s.cell.i - 0.5) * 2000.0, (s.cell.j - 0.5) * 2000.0, s.Z, false, s.T, false});
            periods.push_back(r);
        }
        fs::create_directories(dir_ / "edi");
        const batch::EdiSettings settings{std::nullopt, 0.05, "2026-12-15"};
        for (std::size_t k = 0; k < periods.front().points.size(); ++k)
            write_file(dir_ / "edi" / (periods.front().points[k].name + ".edi"),
                       batch::edi_text(periods, k, periods.front().points[k].name, settings));
    }

    fs::path dir_;
};

TEST_F(SheetinvertTest, UsageErrorsAreOneLineWithStatusTwo) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--edi", "edi", "--out", "o"}, "--model is required"},
        {{"--model", "m", "--out", "o"}, "--edi is required"},
        {{"--model", "m", "--edi", "e"}, "--out is required"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--grid", "16"}, "--grid: expected 2 values"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--region", "1,1,4"}, "--region: expected 4 values"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--region", "1,1,4,4", "--region-mask", "f"},
         "--region and --region-mask do not go together"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--floor-z", "-1"}, "--floor-z: must be above 0"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--target-rms", "x"}, "--target-rms: 'x' is not a number"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--bounds", "10,1"}, "--bounds: SMIN must be below SMAX"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--periods", "1,0"}, "--periods: must be above 0"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--threads", "0"}, "--threads: must be 1 to 256"},
        {{"--model", "m", "--edi", "e", "--out", "o", "--origin", "95,0"}, "--origin:"},
        {{"--model", "m", "--edi", "e", "--out", "o", "extra"}, "unexpected argument 'extra'"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(run(c.args, errors), 2) << c.message;
        EXPECT_TRUE(errors.starts_with("sheetinvert: ")) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// A refusal of the engine's (here a start deck cut short) is one plain line, without the frame
// the dialogue programs show their messages in, and no output folder is made.
TEST_F(SheetinvertTest, AnEngineRefusalIsOnePlainLine) {
    make_survey();
    const std::string deck = read_file(dir_ / "start.dck");
    write_file(dir_ / "start.dck", deck.substr(0, deck.find('\n') + 1));
    std::string errors;
    EXPECT_EQ(run({"--model", "start.dck", "--edi", "edi", "--out", "result"}, errors), 1);
    EXPECT_TRUE(errors.starts_with("sheetinvert: ")) << errors;
    EXPECT_EQ(errors.find("<<<"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(">>>"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(fs::exists(dir_ / "result"));
}

TEST_F(SheetinvertTest, ASmallSurveyIsInvertedIntoEveryOutput) {
    make_survey();
    std::string errors;
    ASSERT_EQ(run({"--model", "start.dck", "--edi", "edi", "--out", "result", "--threads", "2", "--bounds", "1,3000"},
                  errors),
              0)
        << errors;
    const fs::path out = dir_ / "result";
    // The recovered model reads back as a deck, its body above the background.
    std::ifstream deck_file(out / "model.dck");
    TextInput deck(deck_file, "model deck");
    const core::Model m = engine::read_deck_model(deck, 0, 0).model;
    ASSERT_EQ(m.grid.NX, 16);
    double body = 0.0, outside = 0.0;
    for (int i = 1; i <= 16; ++i)
        for (int j = 1; j <= 16; ++j) {
            const double s = std::log(m.S[static_cast<std::size_t>(i - 1) * 16 + (j - 1)]);
            (i >= 6 && i <= 11 && j >= 5 && j <= 10 ? body : outside) += s;
        }
    EXPECT_GT(body / 36.0, outside / (256.0 - 36.0) + std::log(1.5));
    // One line of iterations.csv for each progress line.
    const std::string csv = read_file(out / "iterations.csv");
    EXPECT_TRUE(csv.starts_with("stage,evaluation,tradeoff,rms,roughness,objective\n"));
    std::size_t progress = 0;
    for (std::size_t at = errors.find("\nstage "); at != std::string::npos; at = errors.find("\nstage ", at + 1))
        ++progress;
    EXPECT_GT(progress, 0u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), progress + 1);
    // The predicted responses: one EDI file per station, all periods.
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(out / "predicted")) {
        EXPECT_EQ(read_edi_file(e.path()).samples.size(), 3u) << e.path();
        ++files;
    }
    EXPECT_EQ(files, 9u);
    if (exporter::find_program("gnuplot", exporter::environment_search_path())) {
        EXPECT_TRUE(exporter::png_size(out / "conductance.png"));
        std::size_t curves = 0;
        for (const auto& e : fs::directory_iterator(out))
            if (e.path().filename().string().starts_with("curves_") && e.path().extension() == ".png") ++curves;
        EXPECT_EQ(curves, 4u);
    }
    // Nothing else is left beside the output folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 6u);  // start.dck, edi, result, stdin, stdout, stderr
}

TEST_F(SheetinvertTest, AnOutputFolderWithFilesIsRefusedAndKept) {
    make_survey();
    for (const std::string& out : {std::string("kept"), std::string("edi"), std::string("start.dck")}) {
        fs::create_directories(dir_ / "kept");
        write_file(dir_ / "kept" / "notes.txt", "mine");
        const std::string before = read_file(dir_ / "start.dck");
        std::string errors;
        EXPECT_EQ(run({"--model", "start.dck", "--edi", "edi", "--out", out}, errors), 1) << out;
        EXPECT_TRUE(errors.starts_with("sheetinvert: ")) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(read_file(dir_ / "kept" / "notes.txt"), "mine");
        EXPECT_EQ(read_file(dir_ / "start.dck"), before);
    }
}

TEST(InvertOutputs, CurveStationsAreSpreadOverTheList) {
    const struct {
        std::size_t stations, count;
        std::vector<std::size_t> chosen;
    } cases[] = {{0, 4, {}}, {1, 4, {0}}, {3, 4, {0, 1, 2}}, {9, 4, {0, 2, 5, 8}}, {49, 1, {24}}};
    for (const auto& c : cases) EXPECT_EQ(curve_stations(c.stations, c.count), c.chosen) << c.stations;
}

}  // namespace
}  // namespace sheet::inversion
