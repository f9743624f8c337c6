// Outputs never lose a user's file: an output named like an input is recognised through other
// spellings and links, and an output abandoned before its commit leaves the earlier file whole.
#include "common/output_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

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

TEST_F(OutputFileTest, AnUnwritableFolderIsReportedAtOnce) {
    EXPECT_THROW(OutputFile(fs::path("/nonexistent-folder/table.csv")), std::runtime_error);
}

}  // namespace
}  // namespace sheet
