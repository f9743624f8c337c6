// Opening print files, input decks and output data files: the reserved names, the default
// extensions and case rules, and the failure reports.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>

#include "common/errors.hpp"
#include "common/file_open.hpp"
#include "temp_dir.hpp"

namespace sheet {
namespace {

namespace fs = std::filesystem;
using OpenFiles = testing::TempDirTest;

// The code as it stands in a report: right-justified in 5 columns.
std::string code5(int code) {
    // Reports right-justify the error code in five columns, so a code of 2 appears as four blanks
    // and then "2".
    std::string s = std::to_string(code);
    return std::string(5 - s.size(), ' ') + s;
}

// resize pads with blanks or cuts the name, matching the fixed width of the file-name field in a
// report: 80 columns for a long name field, 32 for a short one.
std::string padded(std::string name, std::size_t width) {
    name.resize(width, ' ');
    return name;
}

// The message of the FatalError that `open` throws; empty when it throws none.
template <class Open>
std::string fatal_message(Open open) {
    // Only a FatalError is caught, and any other exception propagates. A call that throws nothing
    // yields an empty string, which fails any comparison with an expected message.
    try {
        open();
    } catch (const FatalError& e) {
        return e.message();
    }
    return {};
}

TEST_F(OpenFiles, PrintFileNames) {
    struct Case {
        std::string answer;
        PrintStream::Target target;
        std::string file;  // the file created, if any
    };
    // Blank answers and "t", "TERM" and "terminal" all go to the screen, while "terminals" and
    // "xerminal" become files. "dummy" in any case, with blanks around it, discards the output,
    // but "dummy.prn" is a file. A print file's name is upper-cased and gets ".PRN" only when it
    // has no extension.
    const Case cases[] = {
        {"", PrintStream::Target::Screen, ""},
        {"t", PrintStream::Target::Screen, ""},
        {"TERM", PrintStream::Target::Screen, ""},
        {"terminal", PrintStream::Target::Screen, ""},
        {"terminals", PrintStream::Target::File, "TERMINALS.PRN"},
        {"xerminal", PrintStream::Target::File, "XERMINAL.PRN"},
        {"dummy", PrintStream::Target::Discard, ""},
        {"DUMMY", PrintStream::Target::Discard, ""},
        {"  DuMmY ", PrintStream::Target::Discard, ""},
        {"dummy.prn", PrintStream::Target::File, "DUMMY.PRN"},
        {"run1", PrintStream::Target::File, "RUN1.PRN"},
        {"rep.txt", PrintStream::Target::File, "REP.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::ostringstream screen;
        PrintStream print(screen);
        NameField name(NameField::kLongWidth, c.answer);
        OPEN_PRNT(print, name, PrintFileRule::MustBeNew);
        EXPECT_EQ(print.target(), c.target);
        print.out() << "report line\n";
        print.close();
        // Counts the directory's entries; each case's file is removed at its end, so the count
        // belongs to that case alone.
        const std::size_t files = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
        if (c.file.empty()) {
            EXPECT_EQ(files, 0u);
        } else {
            EXPECT_EQ(files, 1u);
            EXPECT_EQ(name.name(), c.file);
            EXPECT_EQ(contents(c.file), "report line\n");
            fs::remove(c.file);
        }
        // Only the screen target echoes the report line to the screen stream.
        EXPECT_EQ(screen.str(), c.target == PrintStream::Target::Screen ? "report line\n" : "");
    }
}

TEST_F(OpenFiles, AnExistingPrintFileIsRefusedOrReplacedByRule) {
    put_file("RUN1.PRN", "old report\n");
    std::ostringstream screen;
    PrintStream print(screen);
    NameField name(NameField::kLongWidth, "run1");
    // MustBeNew refuses an existing file with EEXIST, leaves its contents alone and keeps the
    // print stream on the screen.
    const std::string message = fatal_message([&] { OPEN_PRNT(print, name, PrintFileRule::MustBeNew); });
    EXPECT_EQ(message, " <<<  File= " + padded("RUN1.PRN", 80) + "\n      IOstat=" + code5(EEXIST) +
                           "\n<<<  PRNT_FILE open error     ");
    EXPECT_EQ(contents("RUN1.PRN"), "old report\n");
    EXPECT_TRUE(print.is_screen());

    NameField again(NameField::kShortWidth, "run1");
    // Replace overwrites the same file, and a short name field opens it just as a long one does.
    OPEN_PRNT(print, again, PrintFileRule::Replace);
    print.out() << "new\n";
    print.close();
    EXPECT_EQ(contents("RUN1.PRN"), "new\n");
}

TEST_F(OpenFiles, FailureReports) {
    std::ostringstream screen;
    PrintStream print(screen);
    std::ifstream deck;
    std::ofstream data;
    // A directory named as the data file makes the open fail with EISDIR.
    fs::create_directory("adir.DAT");
    struct Case {
        std::function<void(NameField&)> open;
        std::string answer, field, ending;
        int code;
    };
    const std::string tail = " >>>\n";
    // With a short name field the report keeps the file and IOstat on one line, followed by the
    // kind of file that failed. Data file names keep their case and get ".DAT", unlike print file
    // names.
    const Case cases[] = {
        {[&](NameField& n) { OPEN_PRNT(print, n, PrintFileRule::Replace); }, "no_dir/r", "NO_DIR/R.PRN",
         "<<<  PRNT_FILE open error  >>>", ENOENT},
        {[&](NameField& n) { OPEN_DATA(deck, n); }, "deck", "deck.DAT", "<<<  DATA_FILE open error  >>>", ENOENT},
        {[&](NameField& n) { OPEN_DATA(deck, n); }, "adir", "adir.DAT", "<<<  DATA_FILE open error  >>>", EISDIR},
        {[&](NameField& n) { OPEN_WDATA(data, n); }, "no_dir/out", "no_dir/out.DAT", "<<<  Wdata_File open error  >>>",
         ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        NameField name(NameField::kShortWidth, c.answer);
        EXPECT_EQ(fatal_message([&] { c.open(name); }),
                  " <<<  File= " + padded(c.field, 32) + "  IOstat=" + code5(c.code) + tail + c.ending);
    }
}

TEST_F(OpenFiles, DataFilesKeepTheirCaseAndGetTheDefaultExtension) {
    put_file("pts.DAT", "points\n");
    put_file("deck.txt", "deck\n");
    std::ifstream in;
    NameField pts(NameField::kShortWidth, "pts");
    // "pts" has no extension, so ".DAT" is added and the name field is updated to the name
    // actually opened.
    OPEN_DATA(in, pts);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "points");
    EXPECT_EQ(pts.name(), "pts.DAT");

    std::ifstream in2;
    // Leading blanks are dropped, and an extension that is given is kept.
    NameField deck(NameField::kShortWidth, "   deck.txt");
    OPEN_DATA(in2, deck);
    std::getline(in2, line);
    EXPECT_EQ(line, "deck");

    put_file("graf.DAT", "old contents\n");
    std::ofstream out;
    NameField graf(NameField::kShortWidth, "graf");
    // OPEN_WDATA replaces an existing file's contents instead of appending to them.
    OPEN_WDATA(out, graf);
    out << "x\n";
    out.close();
    EXPECT_EQ(contents("graf.DAT"), "x\n");
}

TEST_F(OpenFiles, ABlankDataFileNameIsRejected) {
    std::ifstream in;
    std::ofstream out;
    NameField blank(NameField::kShortWidth, "   ");
    EXPECT_EQ(fatal_message([&] { OPEN_DATA(in, blank); }),
              " <<<  No file name was given  >>>\n<<<  DATA_FILE open error  >>>");
    EXPECT_EQ(fatal_message([&] { OPEN_WDATA(out, blank); }),
              " <<<  No file name was given  >>>\n<<<  Wdata_File open error  >>>");
    // Neither rejected open may leave a file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace sheet
