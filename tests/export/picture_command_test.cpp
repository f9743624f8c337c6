// The picture sub-commands of sheetexport run as a user runs them, on the work files of a
// conductive square computed by the modelling program: the induction arrows point the way the
// physics says, every sub-command writes a real PNG of the requested size, and wrong arguments
// or inputs end with their message, a non-zero exit and no picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "export_fixture.hpp"
#include "picture_run.hpp"
#include "png_pixels.hpp"
#include "tests/common/spawned_program.hpp"
#include "tests/common/temp_dir.hpp"

namespace sheet::exporter {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::read_file;
using testing::write_file;

// A sweep table as sheetbatch --table writes it: two points, three periods.
constexpr const char* kTable =
    "# time factor exp(-i omega t); rhoa in ohm m; phase in degrees\n"
    "point,i,j,x_m,y_m,period_s,Zxx_re,Zxx_im,Zxy_re,Zxy_im,Zyx_re,Zyx_im,Zyy_re,Zyy_im,Tzx_re,Tzx_im,Tzy_re,Tzy_im,rhoa_xy,phase_xy,"
    "rhoa_yx,phase_yx\n"
    "Centre,8,16,37500,77500,10,0,0,0,0,0,0,0,0,0,0,0,0,12.5,52.1,13.0,-128.2\n"
    "Centre,8,16,37500,77500,100,0,0,0,0,0,0,0,0,0,0,0,0,25.0,58.3,26.1,-121.4\n"
    "Centre,8,16,37500,77500,1000,0,0,0,0,0,0,0,0,0,0,0,0,40.2,49.0,41.0,-131.5\n"
    "\"Far, west\",2,2,7500,7500,10,0,0,0,0,0,0,0,0,0,0,0,0,150,45.5,151,-134.6\n"
    "\"Far, west\",2,2,7500,7500,100,0,0,0,0,0,0,0,0,0,0,0,0,110,50.2,111,-129.9\n"
    "\"Far, west\",2,2,7500,7500,1000,0,0,0,0,0,0,0,0,0,0,0,0,60,55.0,61,-125.0\n";

class PictureCommands : public sheet::testing::TempDirTest {
protected:
    static void SetUpTestSuite() {
        models_ = fs::temp_directory_path() / ("sheet_pictures_" + std::to_string(::getpid()));
        fs::create_directories(models_);
        picture_testing::model_square(models_);
        write_file(models_ / "sweep.csv", kTable);
    }
    static void TearDownTestSuite() { fs::remove_all(models_); }

    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* name : {"square_x.wkf", "square_y.wkf", "sweep.csv"})
            fs::copy_file(models_ / name, dir_ / name);
    }

    ProgramRun sheetexport(const std::vector<std::string>& args) { return testing::run_in(dir_, "sheetexport", args); }

    static std::vector<picture_testing::DataSet> data_sets(const fs::path& file) {
        return picture_testing::data_sets(read_file(file));
    }

    static fs::path models_;
    const bool have_gnuplot_ = !picture_testing::gnuplot_folder().empty();
};

fs::path PictureCommands::models_;

// The phase maps of the fields and the phase of the resistivity picture use one convention, the
// MT one (e^(+iωt)): where the X polarization's field is nearly 1-D (the grid's corner, far from
// the square), phase(Ex) − phase(Hy) is the xy impedance phase, which lies in the first quadrant.
TEST_F(PictureCommands, FieldPhaseMapsAndTheImpedancePhaseShareTheMtConvention) {
    if (!have_gnuplot_) GTEST_SKIP() << "gnuplot is not installed";
    for (const char* field : {"Ex", "Hy"}) {
        ASSERT_EQ(
            sheetexport({"map", "square_x.wkf", "--field", field, "--part", "phase", "-o", std::string(field) + ".png"})
                .status,
            0);
        EXPECT_NE(read_file(dir_ / (std::string(field) + ".gp")).find("time factor exp(+iωt)"), std::string::npos);
    }
    ASSERT_EQ(sheetexport({"rhoa", "square_x.wkf", "square_y.wkf", "--mode", "xy", "-o", "rhoa.png"}).status, 0);
    const auto ex = data_sets("Ex.dat").at(0), hy = data_sets("Hy.dat").at(0), rhoa = data_sets("rhoa.dat").at(0);
    for (std::size_t k = 0; k < 3; ++k) {  // three cells of the grid's first row
        const double phase_xy = rhoa.at(k).at(4);
        EXPECT_GT(phase_xy, 0.0);
        EXPECT_LT(phase_xy, 90.0);
        EXPECT_NEAR(ex.at(k).at(2) - hy.at(k).at(2), phase_xy, 1.0) << "cell " << k;
    }
}

// Above a conductive square the real Parkinson arrows point towards it, the Wiese arrows away.
TEST_F(PictureCommands, RealInductionArrowsAroundAConductiveSquarePointTowardsIt) {
    if (!have_gnuplot_) GTEST_SKIP() << "gnuplot is not installed";
    for (const auto& [convention, sign] : {std::pair{"parkinson", 1.0}, std::pair{"wiese", -1.0}}) {
        const ProgramRun run = sheetexport(
            {"arrows", "square_x.wkf", "square_y.wkf", "--convention", convention, "--every", "1", "-o", "arrows.png"});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto sets = data_sets("arrows.dat");
        ASSERT_EQ(sets.size(), 2u);
        // The square: the cells of 200 S in the conductance map (x_km, y_km, S).
        double xc = 0, yc = 0, x_low = 1e9, x_high = -1e9, y_low = 1e9, y_high = -1e9;
        int cells = 0;
        for (const auto& row : sets[0]) {
            if (row[2] < 100) continue;
            xc += row[0];
            yc += row[1];
            x_low = std::min(x_low, row[0]), x_high = std::max(x_high, row[0]);
            y_low = std::min(y_low, row[1]), y_high = std::max(y_high, row[1]);
            ++cells;
        }
        ASSERT_EQ(cells, 16);
        xc /= cells;
        yc /= cells;
        // Every cell of the ring one and two cells (5 and 10 km) outside the square.
        int checked = 0;
        for (const auto& row : sets[1]) {  // x_km y_km real_x real_y imag_x imag_y
            const double outside = std::max({x_low - row[0], row[0] - x_high, y_low - row[1], row[1] - y_high});
            if (outside < 4 || outside > 11) continue;
            const double towards = (xc - row[0]) * row[2] + (yc - row[1]) * row[3];
            const double length = std::hypot(xc - row[0], yc - row[1]) * std::hypot(row[2], row[3]);
            EXPECT_GT(sign * towards, 0.5 * length)
                << convention << " arrow at x " << row[0] << " km, y " << row[1] << " km";
            ++checked;
        }
        EXPECT_EQ(checked, 20 + 28) << "the cells of both rings";
    }
}

TEST_F(PictureCommands, EverySubcommandWritesAPngOfTheRequestedSize) {
    if (!have_gnuplot_) GTEST_SKIP() << "gnuplot is not installed";
    const struct {
        std::vector<std::string> args;
        int width, height;
    } cases[] = {
        {{"map", "square_x.wkf", "--field", "S", "-o", "s.png"}, 1000, 800},
        {{"map", "square_y.wkf", "--field", "Hz", "--part", "re", "--size", "640,480", "-o", "hz.png"}, 640, 480},
        {{"map", "square_x.wkf", "--field", "Ex", "--part", "phase", "-o", "ex.png"}, 1000, 800},
        {{"rhoa", "square_y.wkf", "square_x.wkf", "--size", "1200,900", "-o", "rhoa.png"}, 1200, 900},
        {{"rhoa", "square_x.wkf", "square_y.wkf", "--mode", "yx", "-o", "rhoa_yx.png"}, 1000, 800},
        {{"arrows", "square_x.wkf", "square_y.wkf", "-o", "arrows.png"}, 1000, 800},
        {{"curves", "sweep.csv", "--point", "Far, west", "--size", "800,1000", "-o", "far.png"}, 800, 1000},
        {{"curves", "sweep.csv", "-o", "curves.png"}, 1000, 800},
    };
    for (const auto& c : cases) {
        const std::string png = c.args.back();
        const ProgramRun run = sheetexport(c.args);
        ASSERT_EQ(run.status, 0) << png << ": " << run.err;
        EXPECT_EQ(run.out, "sheetexport " + c.args.front() + ": wrote " + png + " (script " +
                               fs::path(png).replace_extension(".gp").string() + ", data " +
                               fs::path(png).replace_extension(".dat").string() + ")\n");
        const picture_testing::PngImage image = picture_testing::read_png(png);
        EXPECT_EQ(image.width, c.width) << png;
        EXPECT_EQ(image.height, c.height) << png;
        EXPECT_GT(picture_testing::colour_count(image), 10u) << png;
        EXPECT_TRUE(fs::exists(fs::path(png).replace_extension(".gp"))) << png;
        EXPECT_TRUE(fs::exists(fs::path(png).replace_extension(".dat"))) << png;
    }
    // The kept script renders again in its folder, as its head says.
    fs::remove("s.png");
    const std::string gnuplot = (picture_testing::gnuplot_folder() / "gnuplot").string();
    EXPECT_EQ(
        sheet::testing::run_spawned(dir_, gnuplot, {"s.gp"}, {"/dev/null", dir_ / "gnuplot.out", dir_ / "gnuplot.err"}),
        0)
        << read_file("gnuplot.err");
    EXPECT_EQ(picture_testing::read_png("s.png").width, 1000);
}

TEST_F(PictureCommands, WrongArgumentsAndInputsEndWithTheirMessageAndNoPicture) {
    write_file("broken.wkf", "not a work file");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;  // a part of the one line on standard error
    } cases[] = {
        {{"map", "square_x.wkf", "--field", "S"}, 2, "sheetexport map: missing output file (-o FILE.png)"},
        {{"map", "square_x.wkf", "--field", "S", "-o", "s.jpg"}, 2, "the picture's name 's.jpg' does not end in .png"},
        {{"map", "square_x.wkf", "-o", "s.png"}, 2, "missing --field (S, Ex, Ey, Hx, Hy or Hz)"},
        {{"map", "square_x.wkf", "--field", "Q", "-o", "s.png"}, 2, "bad --field 'Q' (one of S, Ex, Ey, Hx, Hy, Hz)"},
        {{"map", "square_x.wkf", "--field", "S", "--part", "re", "-o", "s.png"},
         2,
         "--part applies to the field components, not to S"},
        {{"map", "square_x.wkf", "--field", "Ex", "--part", "arg", "-o", "s.png"}, 2, "bad --part 'arg'"},
        {{"map", "square_x.wkf", "--field", "S", "--size", "10,10", "-o", "s.png"}, 2, "bad picture size '10,10'"},
        {{"map", "--field", "S", "-o", "s.png"}, 2, "missing work file"},
        {{"map", "missing.wkf", "--field", "S", "-o", "s.png"}, 1, "sheetexport map: missing.wkf: cannot be opened"},
        {{"map", "broken.wkf", "--field", "S", "-o", "s.png"}, 1, "sheetexport map: broken.wkf: "},
        {{"rhoa", "square_x.wkf", "-o", "s.png"}, 2, "missing work files (WORK_X WORK_Y)"},
        {{"rhoa", "square_x.wkf", "square_x.wkf", "-o", "s.png"}, 1, "polarizations X and X, not X and Y"},
        {{"rhoa", "gone_x.wkf", "gone_y.wkf", "--mode", "xx", "-o", "s.png"},
         2,
         "bad --mode 'xx' (one of both, xy, yx)"},
        // Usage errors are found before any input is read.
        {{"arrows", "gone_x.wkf", "gone_y.wkf", "--every", "0", "-o", "s.png"},
         2,
         "bad --every '0' (a whole number of cells, 1 or more)"},
        {{"arrows", "square_x.wkf", "square_y.wkf", "--convention", "schmucker", "-o", "s.png"},
         2,
         "bad --convention 'schmucker'"},
        {{"curves", "missing.csv", "-o", "s.png"}, 1, "sheetexport curves: missing.csv: cannot be read"},
        {{"curves", "sweep.csv", "--point", "Nowhere", "-o", "s.png"}, 1, "the table holds no point named 'Nowhere'"},
        {{"curves", "square_x.wkf", "-o", "s.png"}, 1, "square_x.wkf: line 1: "},
        {{"curves", "sweep.csv", "extra.csv", "-o", "s.png"}, 2, "unexpected argument 'extra.csv'"},
        // Outputs that would overwrite an input, or cannot be written.
        {{"curves", "sweep.csv", "-o", "sweep.png"}, 0, ""},
        {{"curves", "sweep.dat", "-o", "sweep.png"}, 1, "the output sweep.dat is the input sweep.dat"},
        {{"map", "square_x.wkf", "--field", "S", "-o", "square_x.wkf/s.png"}, 1, "cannot write square_x.wkf/s.dat"},
    };
    for (const auto& c : cases) {
        if (c.status == 0) {
            // Makes sweep.dat for the next case: a data file of an earlier picture, now an input.
            if (have_gnuplot_)
                ASSERT_EQ(sheetexport(c.args).status, 0);
            else
                write_file("sweep.dat", "1 2\n");
            continue;
        }
        const std::string png = c.args.back();
        std::error_code ignored;
        fs::remove(png, ignored);
        const ProgramRun run = sheetexport(c.args);
        std::string command;
        for (const std::string& arg : c.args) command += arg + " ";
        EXPECT_EQ(run.status, c.status) << command << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << command << "\n" << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << command << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << command;
        EXPECT_FALSE(fs::exists(png) && png != "sweep.png") << command;
    }
    EXPECT_EQ(read_file("sweep.csv"), kTable);
}

TEST_F(PictureCommands, WithoutGnuplotTheScriptIsKeptAndTheUserToldHowToRenderIt) {
    fs::create_directories("bin");
    const picture_testing::SearchPathForPrograms empty_bin((dir_ / "bin").string());
    const ProgramRun run = sheetexport({"map", "square_x.wkf", "--field", "S", "-o", "s.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sheetexport map: gnuplot was not found on PATH; the script " + (dir_ / "s.gp").string() +
                           " is kept: install gnuplot and run 'gnuplot s.gp' in " + dir_.string() + "\n");
    EXPECT_FALSE(fs::exists("s.png"));
    EXPECT_NE(read_file("s.gp").find("datafile = 's.dat'"), std::string::npos);
    EXPECT_EQ(data_sets("s.dat").front().size(), 16u * 32u);
}

}  // namespace
}  // namespace sheet::exporter
