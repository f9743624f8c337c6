// Outputs never lose a user's file: an output named like an input is recognised through other
// spellings and links, and an output abandoned before its commit leaves the earlier file whole.
#include "common/output_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "tests/common/temp_dir.hpp"

namespace sheet {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public testing::TempDirTest {};

TEST_F(OutputFileTest, SameFileSeesThroughSpellingsAndLinks) {
    const fs::path deck = dir_ / "deck.dat";
    std::ofstream(deck) << "x";
    fs::create_directory(dir_ / "sub");
    fs::create_symlink(deck, dir_ / "link.dat");
    struct Case {
        fs::path other;
        bool same;
    };
    const Case cases[] = {
        {dir_ / "sub" / ".." / "deck.dat", true},
        {dir_ / "link.dat", true},
        {dir_ / "other.dat", false},  // missing
        {dir_ / "sub", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_file(deck, c.other), c.same) << c.other;
    }
    const fs::path inputs[] = {dir_ / "a.dat", dir_ / "link.dat"};
    EXPECT_EQ(input_named_as_output(deck, inputs), inputs[1]);
}

TEST_F(OutputFileTest, OnlyACommittedFileReplacesTheEarlierOne) {
    const fs::path target = dir_ / "table.csv";
    std::ofstream(target) << "earlier";
    {
        OutputFile abandoned(target);
        abandoned.stream() << "half";
    }
    EXPECT_EQ(contents(target), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    OutputFile finished(target);
    finished.stream() << "whole";
    finished.commit();
    EXPECT_EQ(contents(target), "whole");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Each kind of place an output can name: how it is written, or why it is refused.
TEST_F(OutputFileTest, EveryKindOfPlaceIsWrittenThroughOrRefused) {
    fs::create_directory("folder");
    ::mkfifo("pipe", 0644);
    fs::create_symlink("/dev/null", "nulldev");
    std::ofstream("plain") << "earlier";
    fs::create_symlink("plain", "link");
    fs::create_symlink("missing-target", "dangling");
    const struct {
        fs::path place;
        std::optional<OutputKind> kind;  // none: refused
        std::string reason;
    } cases[] = {
        {"new.csv", OutputKind::Replaced, ""},
        {"plain", OutputKind::Replaced, ""},
        {"link", OutputKind::Replaced, ""},
        {"dangling", OutputKind::Replaced, ""},
        {"/dev/null", OutputKind::Direct, ""},
        {"nulldev", OutputKind::Direct, ""},
        {"pipe", OutputKind::Direct, ""},
        {"folder", std::nullopt, "folder: is a folder"},
        {"folder/", std::nullopt, "folder/: is a folder, not a file name"},
        {".", std::nullopt, ".: is a folder, not a file name"},
        {"..", std::nullopt, "..: is a folder, not a file name"},
        {"", std::nullopt, "an output needs a non-empty name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        if (c.kind) {
            EXPECT_EQ(output_kind(c.place), *c.kind);
            continue;
        }
        try {
            output_kind(c.place);
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.reason);
        }
    }
    // A device is written directly and stays a device; a link is followed and kept.
    for (const char* place : {"nulldev", "link"}) {
        OutputFile out(place);
        out.stream() << "new";
        out.commit();
        EXPECT_TRUE(fs::is_symlink(place)) << place;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(contents("plain"), "new");
}

// A name as long as the system allows still gets a temporary file beside it.
TEST_F(OutputFileTest, TheLongestNameStillTakesItsTemporaryFile) {
    for (const std::size_t length : {std::size_t{10}, std::size_t{240}, std::size_t{250}, std::size_t{255}}) {
        const fs::path name = std::string(length - 4, 'n') + ".csv";
        const fs::path temporary = temporary_name(name);
        EXPECT_LE(temporary.filename().string().size(), 255U) << length;
        EXPECT_NE(temporary.filename().string().find(".partial-"), std::string::npos) << length;
        OutputFile out(name);
        out.stream() << "whole";
        out.commit();
        EXPECT_EQ(contents(name), "whole") << length;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

// The outputs of one run are written all together or not at all.
TEST_F(OutputFileTest, AnOutputSetCommitsAllOrNone) {
    std::ofstream("a.txt") << "earlier a";
    std::ofstream("b.txt") << "earlier b";
    OutputSet set;
    set.add("a.txt");
    set.add("b.txt");
    EXPECT_THROW(set.add("./a.txt"), std::runtime_error) << "the same place twice";
    const fs::path inputs[] = {"deck.dat"};
    std::ofstream("deck.dat") << "deck";
    EXPECT_THROW(set.add("deck.dat", inputs), std::runtime_error);
    set.set_contents("a.txt", "new a");
    set.set_contents("b.txt", "new b");
    // b.txt's folder place turns into a folder after the check: nothing is replaced.
    fs::remove("b.txt");
    fs::create_directory("b.txt");
    std::ofstream("b.txt/inside") << "x";
    EXPECT_THROW(set.commit(), std::runtime_error);
    EXPECT_EQ(contents("a.txt"), "earlier a");
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }
    fs::remove_all("b.txt");
    set.commit();
    EXPECT_EQ(contents("a.txt"), "new a");
    EXPECT_EQ(contents("b.txt"), "new b");
}

// An output copied from a file at the commit: the file's bytes (an empty one too), and a source
// that is gone fails the commit with every output left as it was.
TEST_F(OutputFileTest, AnOutputSetCopiesItsFileSourcesAtTheCommit) {
    std::ofstream("a.wkf") << "earlier a";
    std::ofstream("b.txt") << "earlier b";
    fs::create_directory("staged");
    std::ofstream("staged/a.wkf", std::ios::binary) << std::string("work\0file\n", 10);
    std::ofstream("staged/empty.wkf");
    OutputSet set;
    set.add("a.wkf");
    set.add("b.txt");
    set.add("c.wkf");
    set.set_contents_from("a.wkf", "staged/a.wkf");
    set.set_contents("b.txt", "new b");
    set.set_contents_from("c.wkf", "staged/missing.wkf");
    EXPECT_THROW(set.commit(), std::runtime_error);
    EXPECT_EQ(contents("a.wkf"), "earlier a");
    EXPECT_EQ(contents("b.txt"), "earlier b");
    EXPECT_FALSE(fs::exists("c.wkf"));

    set.set_contents_from("c.wkf", "staged/empty.wkf");
    set.commit();
    EXPECT_EQ(contents("a.wkf"), std::string("work\0file\n", 10));
    EXPECT_EQ(contents("b.txt"), "new b");
    EXPECT_EQ(contents("c.wkf"), "");
}

TEST_F(OutputFileTest, AnUnwritableFolderIsReportedAtOnce) {
    EXPECT_THROW(OutputFile(fs::path("/nonexistent-folder/table.csv")), std::runtime_error);
}

}  // namespace
}  // namespace sheet
