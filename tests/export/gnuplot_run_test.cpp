// Starting gnuplot: found on the search path, handed names safely, and never leaving a picture
// that looks complete when the rendering fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "export/gnuplot_run.hpp"
#include "export/picture_files.hpp"
#include "export_fixture.hpp"
#include "picture_run.hpp"
#include "png_pixels.hpp"
#include "tests/common/temp_dir.hpp"

namespace sheet::exporter {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// The tests use relative file names as files of dir_; the '..'-spelled input in
// PictureNamesEndInPngAndAreNeverTheInputs depends on this.
class GnuplotRun : public sheet::testing::TempDirTest {
protected:
    // The file holds only a shebang line; the search tests look at its mode and never run it.
    void make_program(const fs::path& file, bool executable) {
        fs::create_directories(file.parent_path());
        write_file(file, "#!/bin/sh\n");
        ::chmod(file.c_str(), executable ? 0755 : 0644);
    }
    // A picture's script drawing one line, in the conventions of the picture writers.
    static std::string line_script(const std::string& png) {
        return "set terminal pngcairo size 320,240\n"
               "if (!exists(\"outfile\")) outfile = '" +
               png +
               "'\n"
               "set output outfile\n"
               "plot x*x\n";
    }
    // This is empty when gnuplot is not installed, and the rendering tests then skip.
    fs::path gnuplot = picture_testing::gnuplot_folder();
};

TEST_F(GnuplotRun, FindsTheFirstExecutableOnTheSearchPath) {
    make_program(dir_ / "plain" / "gnuplot", false);
    // plain's copy is not executable and is passed over; the search order alone decides between
    // first and second.
    make_program(dir_ / "first" / "gnuplot", true);
    make_program(dir_ / "second" / "gnuplot", true);
    const std::string plain = (dir_ / "plain").string();
    const std::string first = (dir_ / "first").string();
    const std::string second = (dir_ / "second").string();
    const struct {
        std::string search_path;
        fs::path found;  // empty: none
    } cases[] = {
        {"", {}},
        {(dir_ / "missing").string(), {}},
        {plain, {}},
        {plain + ":" + second + ":" + first, dir_ / "second" / "gnuplot"},
        {first + ":" + second, dir_ / "first" / "gnuplot"},
        {"::" + first, dir_ / "first" / "gnuplot"},
    };
    for (const auto& c : cases) {
        const std::optional<fs::path> found = find_program("gnuplot", c.search_path);
        // value_or maps "not found" to the empty path used in the table.
        EXPECT_EQ(found.value_or(fs::path()), c.found) << "PATH=" << c.search_path;
    }
}

TEST_F(GnuplotRun, NeverTakesAProgramFromTheWorkingFolder) {
    // A planted gnuplot in the working folder and in a folder named relatively.
    make_program(dir_ / "gnuplot", true);
    make_program(dir_ / "bin" / "gnuplot", true);
    const std::string trusted = (dir_ / "bin").string();
    const std::string standard(kStandardSearchPath);
    const struct {
        const char* path_value;  // null: PATH unset
        std::string searched;
    } cases[] = {
        {nullptr, standard},
        {"", standard},
        {".", standard},
        {"bin", standard},
        {"./bin", standard},
        {"/usr/bin:", standard},
        {":/usr/bin", standard},
        {"/usr/bin::/bin", standard},
        {"/usr/bin:bin", standard},
        {trusted.c_str(), trusted},
        {"/usr/bin:/bin", "/usr/bin:/bin"},
    };
    for (const auto& c : cases) {
        const std::string shown = c.path_value ? std::string("'") + c.path_value + "'" : "unset";
        // The whole standard path replaces any PATH that is unset, empty, or has an empty or
        // relative entry. Example: "/usr/bin:" gives the standard path rather than "/usr/bin".
        // Only PATHs whose entries are all absolute are kept unchanged.
        EXPECT_EQ(trusted_search_path(c.path_value), c.searched) << "PATH " << shown;
        const std::optional<fs::path> found = find_program("gnuplot", trusted_search_path(c.path_value));
        if (found) {
            EXPECT_TRUE(found->is_absolute()) << *found;
        }
        // Whenever the standard path was chosen, neither planted program may be the one found.
        if (c.searched == standard && found) {
            EXPECT_NE(found->parent_path(), dir_) << "PATH " << shown;
            EXPECT_NE(found->parent_path(), dir_ / "bin") << "PATH " << shown;
        }
    }
    // Relative and empty entries handed to the search itself are passed over too.
    for (const std::string search : {std::string(""), std::string("."), std::string(":"), std::string("bin:.")}) {
        EXPECT_FALSE(find_program("gnuplot", search).has_value()) << "'" << search << "'";
    }
}

TEST_F(GnuplotRun, QuotesTextAsAGnuplotString) {
    // Only the single quote is doubled. Inside a gnuplot single-quoted string, a double quote and
    // a backslash stand for themselves.
    const std::pair<std::string, std::string> cases[] = {
        {"map.png", "'map.png'"}, {"it's", "'it''s'"}, {"a\"b\\c", "'a\"b\\c'"}, {"", "''"}};
    for (const auto& [text, quoted] : cases) EXPECT_EQ(gnuplot_string(text), quoted) << text;
}

TEST_F(GnuplotRun, RendersTheKeptScriptIntoThePictureOfItsFolder) {
    if (gnuplot.empty()) GTEST_SKIP() << "gnuplot is not installed";
    // A folder name with blanks and a quote: handed over as one argument, never through a shell.
    const fs::path folder = dir_ / "it's a folder";
    fs::create_directories(folder);
    write_file(folder / "line.gp", line_script("line.png"));
    render_png(folder / "line.gp", folder / "line.png", environment_search_path());
    const picture_testing::PngImage image = picture_testing::read_png(folder / "line.png");
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 240);
    EXPECT_GT(picture_testing::colour_count(image), 1u);
    // Only two entries may remain, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "only the script and the picture";
}

TEST_F(GnuplotRun, AFailedRenderingLeavesNoPictureAndKeepsAnEarlierOne) {
    if (gnuplot.empty()) GTEST_SKIP() << "gnuplot is not installed";
    write_file("bad.gp", line_script("bad.png") + "plot 'no-such-data.dat'\n");
    write_file("bad.png", "an earlier picture");
    try {
        render_png("bad.gp", "bad.png", environment_search_path());
        FAIL() << "no error";
    } catch (const ExportError& error) {
        EXPECT_NE(std::string(error.what()).find("gnuplot could not render bad.gp"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("line 5"), std::string::npos)
            << "gnuplot's own reason: " << error.what();
    }
    // The earlier picture must survive the failed rendering, and no file whose name holds
    // ".partial-" may be left in the folder.
    EXPECT_EQ(read_file("bad.png"), "an earlier picture");
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
    }
}

TEST_F(GnuplotRun, WithoutGnuplotTheScriptIsKeptAndTheUserToldHowToRenderIt) {
    fs::create_directories("empty");
    const PictureNames names = picture_names("sq.png");
    try {
        // The first text becomes sq.dat and the second sq.gp, as the reads below show. The search
        // path is an empty folder, so gnuplot cannot be found.
        make_picture(names, {"1 2 3\n", line_script("sq.png")}, (dir_ / "empty").string());
        FAIL() << "no error";
    } catch (const ExportError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
        EXPECT_NE(message.find("gnuplot was not found on PATH"), std::string::npos) << message;
        // The message names the command to run and the folder to run it in.
        EXPECT_NE(message.find("'gnuplot sq.gp' in " + fs::current_path().string()), std::string::npos) << message;
    }
    EXPECT_EQ(read_file("sq.dat"), "1 2 3\n");
    EXPECT_EQ(read_file("sq.gp"), line_script("sq.png"));
    EXPECT_FALSE(fs::exists("sq.png"));
}

// Only a lower-case .png name with a stem is accepted; the script and the data share its stem and
// folder.
TEST_F(GnuplotRun, PictureNamesEndInPngAndAreNeverTheInputs) {
    const PictureNames names = picture_names("out/map.png");
    EXPECT_EQ(names.script, fs::path("out/map.gp"));
    EXPECT_EQ(names.data, fs::path("out/map.dat"));
    for (const char* bad : {"map.PNG", "map", "map.dat", ".png"})
        EXPECT_THROW(picture_names(bad), std::invalid_argument) << bad;

    // The data file or the script of a picture may be an input under another spelling.
    write_file("table.dat", "x");
    write_file("model.gp", "x");
    // model.gp is reached through the parent folder and back, so the check must compare files
    // rather than spellings.
    const std::pair<std::string, fs::path> cases[] = {{"table.png", "table.dat"},
                                                      {"model.png", fs::path("..") / dir_.filename() / "model.gp"}};
    for (const auto& [png, input] : cases) {
        EXPECT_THROW(refuse_inputs_as_outputs(picture_names(png), std::vector<fs::path>{"other.csv", input}),
                     ExportError)
            << png;
    }
    // fresh.png's companions are fresh.dat and fresh.gp, which do not clash with table.dat.
    EXPECT_NO_THROW(refuse_inputs_as_outputs(picture_names("fresh.png"), std::vector<fs::path>{"table.dat"}));
}

}  // namespace
}  // namespace sheet::exporter
