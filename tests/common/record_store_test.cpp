// The record store: record addressing, two-part transfers, letters in either case, and the -1
// status with its data effects.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <vector>

#include "common/record_store.hpp"
#include "temp_dir.hpp"

namespace sheet {
namespace {

using Store = testing::TempDirTest;

// Hands a vector of 32-bit words to the store as bytes through store_bytes; the read tests check
// the vectors afterwards, so data read into the span lands in the vector itself.
std::span<std::byte> bytes(std::vector<std::int32_t>& words) { return store_bytes(std::span(words)); }

// The 4-byte little-endian word at byte `offset` of a file's contents.
std::int32_t word_at(const std::string& file, std::size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.data() + offset);
    // The bytes are taken as unsigned char, and the top byte is widened to 32 bits before the
    // 24-bit shift, so a byte of 0x80 or more neither sign-extends nor shifts into the sign of an
    // int; bytes 04 03 02 01 give 0x01020304.
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24));
}

// Records count from 1, and record R starts at byte (R - 1) times the record length: record 3 of
// length 4096 starts at 8192, so the one word written ends the file at 8196.
TEST_F(Store, WritingOneWordOfRecordThreeMakesTheFileEndThere) {
    StoreChannels io;
    std::vector<std::int32_t> word{0x01020304};
    ASSERT_EQ(io.WORK_IO1('n', "new.wkf", 0, 0, 0, 0, {}), 0);
    ASSERT_EQ(io.WORK_IO1('w', "", 3, 1, 1, 4096, bytes(word)), 0);
    ASSERT_EQ(io.WORK_IO1('c', "", 0, 0, 0, 0, {}), 0);
    const std::string file = contents("new.wkf");
    ASSERT_EQ(file.size(), 8196u);
    EXPECT_EQ(file.substr(8192), std::string("\x04\x03\x02\x01", 4));  // raw, little-endian
    EXPECT_EQ(file.substr(0, 8192), std::string(8192, '\0'));          // a hole before it
}

// One 'W' with J = 2 and K = 300 writes both parts from record 2 of length 1024, that is byte
// 1024: re fills the 1200 bytes up to 2224, im starts at 2224, and the file ends at 1024 + 2400.
TEST_F(Store, TwoPartTransfersPlaceTheSecondPartRightAfterTheFirst) {
    StoreChannels io;
    std::vector<std::int32_t> re(300), im(300);
    std::iota(re.begin(), re.end(), 1);
    std::iota(im.begin(), im.end(), 1001);
    ASSERT_EQ(io.WORK_IO2('N', "two.wkf", 0, 0, 0, 0, {}), 0);
    ASSERT_EQ(io.WORK_IO2('W', "", 2, 2, 300, 1024, bytes(re), bytes(im)), 0);
    io.WORK_IO2('C', "", 0, 0, 0, 0, {});

    const std::string file = contents("two.wkf");
    ASSERT_EQ(file.size(), 1024u + 2 * 1200u);
    EXPECT_EQ(word_at(file, 1024), 1);
    EXPECT_EQ(word_at(file, 1024 + 1196), 300);
    EXPECT_EQ(word_at(file, 1024 + 1200), 1001);  // not on a record boundary
    EXPECT_EQ(word_at(file, 1024 + 2396), 1300);

    // Read back as one J = 2 transfer at another record: buf2 gets the bytes after buf1.
    std::vector<std::int32_t> a(100), b(100);
    // Reopens the file read-only with 'T'; the tests below show that a failed 't' reports ENOENT
    // and that a 't' channel refuses writes.
    ASSERT_EQ(io.WORK_IO1('T', "two.wkf", 0, 0, 0, 0, {}), 0);
    // Record 3 of length 1024 starts at byte 2048, which is byte 1024 of re, its word 256, holding
    // 257; a's 400 bytes end at 2448, which is word 56 of im, so b holds 1057 to 1156.
    ASSERT_EQ(io.WORK_IO1('R', "", 3, 2, 100, 1024, bytes(a), bytes(b)), 0);
    EXPECT_EQ(a[0], 257);  // byte 2048 = word 256 of re
    EXPECT_EQ(a[43], 300);
    EXPECT_EQ(a[44], 1001);
    EXPECT_EQ(b.front(), 1057);  // byte 2448, directly after the 400 bytes of a
    EXPECT_EQ(b.back(), 1156);
}

TEST_F(Store, LowerAndUpperCaseLettersAreTheSame) {
    StoreChannels io;
    std::vector<std::int32_t> out{7, 8}, in(2, 0);
    for (const char* letters : {"nwcorc", "NWCORC"}) {
        SCOPED_TRACE(letters);
        // Clearing in on each pass keeps the second pass from passing on what the first one read.
        in.assign(2, 0);
        EXPECT_EQ(io.WORK_IO1(letters[0], "case.wkf", 0, 0, 0, 0, {}), 0);
        EXPECT_EQ(io.WORK_IO1(letters[1], "", 1, 1, 2, 8, bytes(out)), 0);
        EXPECT_EQ(io.WORK_IO1(letters[2], "", 0, 0, 0, 0, {}), 0);
        // 'o' reopens an existing file without truncating it, so the read finds what was written
        // before the close.
        EXPECT_EQ(io.WORK_IO1(letters[3], "case.wkf", 0, 0, 0, 0, {}), 0);
        EXPECT_EQ(io.WORK_IO1(letters[4], "", 1, 1, 2, 8, bytes(in)), 0);
        EXPECT_EQ(io.WORK_IO1(letters[5], "", 0, 0, 0, 0, {}), 0);
        EXPECT_EQ(in, out);
    }
}

TEST_F(Store, ReadingPastTheEndFailsAndKeepsTheUnreadPart) {
    StoreChannels io;
    std::vector<std::int32_t> three{1, 2, 3};
    io.WORK_IO1('n', "short.wkf", 0, 0, 0, 0, {});
    io.WORK_IO1('w', "", 1, 1, 3, 4096, bytes(three));

    std::vector<std::int32_t> buf(5, -7);
    // The file holds only 12 bytes, so only 3 of the 5 words asked for exist; the call returns -1
    // but still copies those 3, and the -7s show what it left alone.
    EXPECT_EQ(io.WORK_IO1('r', "", 1, 1, 5, 4096, bytes(buf)), -1);
    EXPECT_EQ(buf, (std::vector<std::int32_t>{1, 2, 3, -7, -7}));  // what could move, moved

    buf.assign(5, -7);
    // Record 2 starts at byte 4096, past the end of the 12-byte file, so nothing is copied.
    EXPECT_EQ(io.WORK_IO1('r', "", 2, 1, 5, 4096, bytes(buf)), -1);
    EXPECT_EQ(buf, std::vector<std::int32_t>(5, -7));

    std::vector<std::int32_t> first(2, -7), second(2, -7);
    // With J = 2 the second part is read from right after the first: first gets words 1 and 2,
    // second gets word 3 and then meets the end.
    EXPECT_EQ(io.WORK_IO1('r', "", 1, 2, 2, 4096, bytes(first), bytes(second)), -1);
    EXPECT_EQ(first, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(second, (std::vector<std::int32_t>{3, -7}));
}

TEST_F(Store, FailedOpensLeaveTheChannelWithoutAFile) {
    StoreChannels io;
    std::vector<std::int32_t> buf{5};
    // A failed open returns -1 and keeps the system error number, which last_error gives back.
    EXPECT_EQ(io.WORK_IO1('t', "missing.wkf", 0, 0, 0, 0, {}), -1);
    EXPECT_EQ(io.WORK_IO1.last_error(), ENOENT);
    EXPECT_EQ(io.WORK_IO1('o', "missing.wkf", 0, 0, 0, 0, {}), -1);
    EXPECT_FALSE(std::filesystem::exists("missing.wkf"));
    EXPECT_EQ(io.WORK_IO1('n', "no_such_dir/x.wkf", 0, 0, 0, 0, {}), -1);
    EXPECT_EQ(io.WORK_IO1('n', "", 0, 0, 0, 0, {}), -1);  // a blank name names no file

    // A channel whose open failed has no file: transfers fail and move nothing.
    io.WORK_IO1('n', "open.wkf", 0, 0, 0, 0, {});
    ASSERT_TRUE(io.WORK_IO1.is_open());
    // A failed open on a channel that held a file leaves the channel with no file, not with the
    // old one.
    io.WORK_IO1('t', "missing.wkf", 0, 0, 0, 0, {});
    EXPECT_FALSE(io.WORK_IO1.is_open());
    EXPECT_EQ(io.WORK_IO1('r', "", 1, 1, 1, 4096, bytes(buf)), -1);
    EXPECT_EQ(io.WORK_IO1('w', "", 1, 1, 1, 4096, bytes(buf)), -1);
    EXPECT_EQ(buf[0], 5);
    // The earlier 'n' left open.wkf empty, and the refused write did not reach it.
    EXPECT_EQ(contents("open.wkf").size(), 0u);
}

TEST_F(Store, InvalidTransfersMoveNothing) {
    StoreChannels io;
    io.WORK_IO1('n', "x.wkf", 0, 0, 0, 0, {});
    std::vector<std::int32_t> small(2, 9);
    // Each of these calls is refused with -1 and writes nothing, so the file stays empty.
    EXPECT_EQ(io.WORK_IO1('w', "", 1, 1, 3, 4096, bytes(small)), -1);  // buffer shorter than K
    EXPECT_EQ(io.WORK_IO1('w', "", 0, 1, 1, 4096, bytes(small)), -1);  // record 0
    EXPECT_EQ(io.WORK_IO1('w', "", 1, 3, 1, 4096, bytes(small)), -1);  // J = 3
    EXPECT_EQ(io.WORK_IO1('w', "", 1, 2, 1, 4096, bytes(small)), -1);  // J = 2, no second part
    EXPECT_EQ(io.WORK_IO1('x', "", 1, 1, 1, 4096, bytes(small)), -1);  // unknown letter
    EXPECT_EQ(contents("x.wkf").size(), 0u);
    // A read-only channel does not write.
    io.WORK_IO1('t', "x.wkf", 0, 0, 0, 0, {});
    EXPECT_EQ(io.WORK_IO1('w', "", 1, 1, 1, 4096, bytes(small)), -1);
    EXPECT_EQ(contents("x.wkf").size(), 0u);
}

TEST_F(Store, OpenKeepsTheFileAndNewTruncatesIt) {
    StoreChannels io;
    std::vector<std::int32_t> a{1, 2}, b{3};
    io.WORK_IO1('n', "f.wkf", 0, 0, 0, 0, {});
    io.WORK_IO1('w', "", 1, 1, 2, 8, bytes(a));
    io.WORK_IO1('o', "f.wkf", 0, 0, 0, 0, {});  // the previous handle is closed first
    // Rewriting only the first word of record 1 leaves its second word as it was, because 'o' kept
    // the file.
    io.WORK_IO1('w', "", 1, 1, 1, 8, bytes(b));
    io.WORK_IO1('c', "", 0, 0, 0, 0, {});
    std::string file = contents("f.wkf");
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(word_at(file, 0), 3);
    EXPECT_EQ(word_at(file, 4), 2);  // a partly written record keeps the rest
    // 'n' on an existing file truncates it to zero bytes, even though nothing is written
    // afterwards.
    io.WORK_IO1('n', "f.wkf", 0, 0, 0, 0, {});
    EXPECT_EQ(contents("f.wkf").size(), 0u);
}

// The 39-character long_name has no blank, so both rules give its first 32 characters, 30 a's and
// bc; an all-blank name trims to empty, and the channels refuse to open an empty name.
TEST(StoreNames, FirstBlankOrTrailingBlanksWithinThirtyTwoCharacters) {
    const RecordStore cut(StoreNameRule::CutAtFirstBlank);
    const RecordStore trim(StoreNameRule::TrimTrailingBlanks);
    EXPECT_EQ(cut.file_name("my run.wkf      "), "my");
    EXPECT_EQ(trim.file_name("my run.wkf      "), "my run.wkf");
    const std::string long_name = std::string(30, 'a') + "bcdef.wkf";
    EXPECT_EQ(cut.file_name(long_name), std::string(30, 'a') + "bc");
    EXPECT_EQ(trim.file_name(long_name), std::string(30, 'a') + "bc");
    EXPECT_EQ(trim.file_name(std::string(40, ' ')), "");
}

}  // namespace
}  // namespace sheet
