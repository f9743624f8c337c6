// The report of a run that ends on an error: an empty print file goes, a written one stays.
#include <gtest/gtest.h>

#include <sstream>

#include "common/print_stream.hpp"
#include "temp_dir.hpp"

namespace sheet::testing {
namespace {

class PrintStreamTest : public TempDirTest {};

TEST_F(PrintStreamTest, AbandonRemovesOnlyAnEmptyPrintFile) {
    std::ostringstream screen;
    struct Case {
        const char* file;
        std::string report;  // written before the run fails
        bool kept;
    } cases[] = {
        {"EMPTY.PRN", "", false},
        {"HALF.PRN", "the head of a report\n", true},  // buffered text counts: it is flushed first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PrintStream print(screen);
        ASSERT_TRUE(print.select_file(c.file));
        print.out() << c.report;
        print.abandon();
        EXPECT_TRUE(print.is_screen());
        EXPECT_EQ(std::filesystem::exists(c.file), c.kept);
        if (c.kept) EXPECT_EQ(contents(c.file), c.report);
    }
    // On the screen or the discarding sink nothing is removed.
    put_file("SCREEN.PRN", "");
    PrintStream print(screen);
    print.abandon();
    print.select_discard();
    print.abandon();
    EXPECT_TRUE(std::filesystem::exists("SCREEN.PRN"));
}

}  // namespace
}  // namespace sheet::testing
