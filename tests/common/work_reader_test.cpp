// The shared work-file reader: a good file read back block by block through each of its entries
// (a path, a record store, bytes in memory), and files that are cut short, carry a damaged or
// implausible header, or hold NaN or infinity, each reported as its fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "common/record_store.hpp"
#include "common/work_file.hpp"
#include "common/work_header.hpp"
#include "common/work_reader.hpp"
#include "temp_dir.hpp"

namespace sheet {
namespace {

constexpr int kNX = 16;
constexpr int kNY = 48;
// 768 four-byte values make 3072 bytes, so a plane fits in one 4096-byte record; because a
// two-part write puts the second part right after the first, the imaginary plane starts 3072 bytes
// into a complex block.
constexpr int kNXY = kNX * kNY;  // 768: a plane takes one record, a complex block two planes across records

// One layer, an EDIP source and one dipole at cell (kNX, kNY); the damage cases each change one
// item of this header.
WorkHeader good_header() {
    WorkHeader h;
    h.title = "Reader fixture";
    h.T = 10.0f;
    h.polarization = 'X';
    h.NX = kNX;
    h.NY = kNY;
    h.NXY = kNXY;
    h.DX = 500.0f;
    h.DY = 250.0f;
    h.DXDY = h.DX * h.DY;
    h.NLAYER = 1;
    h.DZ[1] = 1000.0f;
    h.SIGMA[1] = 0.01f;
    h.SIGMA[2] = 0.1f;
    h.SYB = "EDIP";
    h.NS_DPL = 1;
    h.IS_DPL[0] = kNX;
    h.JS_DPL[0] = kNY;
    h.Z = {1e-3f, -1e-3f};
    return h;
}

// A value no other cell of any block shares: block b, part p (0 real, 1 imaginary), word k.
float cell_value(int block, int part, std::size_t k) {
    // k·0.5 stays below 10000 for all 768 cells, so a part or a block number that differs always
    // gives a different value.
    return static_cast<float>(block * 100000 + part * 10000) + static_cast<float>(k) * 0.5f;
}

std::vector<float> plane(int block, int part) {
    std::vector<float> values(kNXY);
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = cell_value(block, part, k);
    return values;
}

// Turns a block into the number cell_value takes: complex blocks count from 10 and real blocks
// from 1.
int block_index(ComplexBlock b) { return static_cast<int>(b) + 10; }
int block_index(RealBlock b) { return static_cast<int>(b) + 1; }

// A complete work file of this suite's program, written through the record store.
void write_good_file(const std::string& path, const WorkHeader& header = good_header()) {
    RecordStore store;
    // An ASSERT that fails in this helper ends only the helper, not the test that called it.
    ASSERT_EQ(store.open('n', path), 0);
    // The status is written as complete first, and the iteration state in its short form, with
    // iteration 7 and SNORM 2.5 in slot 0.
    ASSERT_EQ(write_status_text(store, kCompleteStatus), 0);
    ASSERT_EQ(write_header_record(store, header), 0);
    IterateSlots slots{};
    slots[0] = {6, 8, 7, 1.5f, 2.5f, 1e-4f, 0.25f};
    ASSERT_EQ(write_iteration_state(store, slots, kIterationStateShort), 0);
    for (ComplexBlock b : kComplexBlocks) {
        const std::vector<float> re = plane(block_index(b), 0);
        const std::vector<float> im = plane(block_index(b), 1);
        // Each complex block goes out as one J = 2 write at the record its plan gives, with the
        // imaginary plane right after the real one.
        ASSERT_EQ(store.write(block_record(Creator::QX, b, kNXY), 2, kNXY, kWorkRecordLength,
                              std::as_bytes(std::span(re)), std::as_bytes(std::span(im))),
                  0);
    }
    for (RealBlock b : {RealBlock::NormalConductance, RealBlock::Conductance}) {
        const std::vector<float> values = plane(block_index(b), 0);
        // block_record gives an optional for real blocks, and this code takes both of these to
        // exist in the QX plan.
        ASSERT_EQ(store.write(*block_record(Creator::QX, b, kNXY), 1, kNXY, kWorkRecordLength,
                              std::as_bytes(std::span(values))),
                  0);
    }
}

// A missing file gives an empty vector.
std::vector<std::byte> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    return {first, first + text.size()};
}

// Overwrites bytes of a file at `offset`.
void patch(const std::string& path, std::int64_t offset, const void* data, std::size_t size) {
    // Opening for both input and output keeps the file's length and contents, so only the given
    // bytes change.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

using WorkReader = testing::TempDirTest;

// Every entry of the reader, on the same file.
std::vector<std::pair<std::string, std::function<WorkFileReader()>>> entries(const std::string& path,
                                                                             RecordStore& kept) {
    // The kept store is opened read-only here and captured by reference, so it must outlive the
    // returned lambdas, which is why the test declares it before the loop.
    EXPECT_EQ(kept.open('t', path), 0);
    return {{"path", [path] { return WorkFileReader::open(path); }},
            {"kept store", [path, &kept] { return WorkFileReader::on_store(kept, path); }},
            {"bytes", [path] { return WorkFileReader::from_bytes(file_bytes(path), path); }},
            {"store", [path] {
                 RecordStore store;
                 EXPECT_EQ(store.open('t', path), 0);
                 return WorkFileReader::from_store(std::move(store), path);
             }}};
}

TEST_F(WorkReader, GoodFileReadsBackBlockByBlock) {
    write_good_file("good.wkf");
    RecordStore kept;
    for (auto& [entry, make] : entries("good.wkf", kept)) {
        SCOPED_TRACE(entry);
        WorkFileReader reader = make();
        EXPECT_EQ(reader.status_word(), kCompleteStatus);
        EXPECT_NO_THROW(reader.require_complete());
        const WorkHead& head = reader.head();
        EXPECT_EQ(head.NX, kNX);
        EXPECT_EQ(head.NY, kNY);
        EXPECT_EQ(head.NXY, kNXY);
        EXPECT_EQ(head.T, 10.0f);
        EXPECT_EQ(head.polarization, 'X');
        const WorkHeader& h = reader.header();
        EXPECT_EQ(h.NLAYER, 1);
        EXPECT_EQ(source_mode(h), SourceMode::EDIP);
        ASSERT_EQ(dipole_cells(h).size(), 1u);
        EXPECT_EQ(dipole_cells(h)[0].i, kNX);
        EXPECT_EQ(reader.creator(), Creator::QX);
        // The good file has iteration 7 in slot 0.
        const IterateSlot slot = reader.newest_slot();
        EXPECT_EQ(slot.iteration, 7);
        EXPECT_EQ(slot.SNORM, 2.5f);
        for (ComplexBlock b : kComplexBlocks) {
            SCOPED_TRACE(block_name(b));
            const ComplexPlane p = reader.read(b);
            EXPECT_EQ(p.re, plane(block_index(b), 0));
            EXPECT_EQ(p.im, plane(block_index(b), 1));
        }
        for (RealBlock b : {RealBlock::NormalConductance, RealBlock::Conductance}) {
            SCOPED_TRACE(block_name(b));
            EXPECT_EQ(reader.read(b), plane(block_index(b), 0));
        }
    }
    EXPECT_EQ(check_work_bytes(file_bytes("good.wkf")), std::nullopt);
}

TEST_F(WorkReader, ResultsOfAWholeFile) {
    write_good_file("good.wkf");
    WorkFileReader reader = WorkFileReader::open("good.wkf");
    const WorkResults r = read_work_results(reader);
    // The title comes back padded to its 80 columns, so only its first 14 characters are compared.
    EXPECT_EQ(r.header.title.substr(0, 14), "Reader fixture");
    EXPECT_EQ(r.S, plane(block_index(RealBlock::Conductance), 0));
    EXPECT_EQ(r.Ex.im, plane(block_index(ComplexBlock::TotalEx), 1));
    EXPECT_EQ(r.Hz.re, plane(block_index(ComplexBlock::TotalHz), 0));
}

// What each step of a read finds in a file cut at `size` bytes.
struct Cut {
    const char* name;
    std::int64_t size;
    WorkFault fault;  // of check_work_bytes, which reads as a program does
};

TEST_F(WorkReader, CutFilesAreReportedAtTheFirstMissingRecord) {
    const std::int32_t last_record = record_plan(kNXY).work.last_record;
    // Byte offset of the total Ey block, the last block the good file writes: its record less one,
    // times 4096.
    const std::int64_t total_ey = (std::int64_t{block_record(Creator::QX, ComplexBlock::TotalEy, kNXY)} - 1) * 4096;
    // An empty file or a cut inside the status word reads as not complete; once the whole status
    // record is present, a cut anywhere later reads as truncated.
    const Cut cuts[] = {
        {"Empty", 0, WorkFault::NotComplete},
        {"InsideStatusWord", 2, WorkFault::NotComplete},
        {"AfterStatusRecord", 4096, WorkFault::Truncated},
        {"InsideHeader", 4096 + 5000, WorkFault::Truncated},
        {"InsideIterationRecord", 3 * 4096 + 100, WorkFault::Truncated},
        {"InsideFirstPlane", 5 * 4096 + 8, WorkFault::Truncated},
        {"InsideImaginaryPlaneOfTheLastBlock", total_ey + 4 * kNXY + 4, WorkFault::Truncated},
        {"LastWordMissing", total_ey + 8 * kNXY - 4, WorkFault::Truncated},
    };
    write_good_file("good.wkf");
    const std::vector<std::byte> whole = file_bytes("good.wkf");
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(total_ey + 8 * kNXY));
    // The file ends inside the records the plan reserves, because the last record is only partly
    // written.
    ASSERT_EQ(whole.size() <= std::size_t{4096} * last_record, true);
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        const std::span<const std::byte> cut(whole.data(), static_cast<std::size_t>(c.size));
        std::string message;
        EXPECT_EQ(check_work_bytes(cut, &message), c.fault) << message;
        EXPECT_TRUE(message.starts_with("work file: ")) << message;
    }
    // A file cut inside a block is reported at that block, not earlier.
    WorkFileReader reader = WorkFileReader::from_bytes(std::span(whole).first(total_ey + 100), "cut.wkf");
    EXPECT_NO_THROW(reader.read(ComplexBlock::TotalEx));
    try {
        reader.read(ComplexBlock::TotalEy);
        ADD_FAILURE() << "a cut block was read";
    } catch (const WorkFileError& e) {
        EXPECT_EQ(e.fault(), WorkFault::Truncated);
        EXPECT_STREQ(e.what(), "cut.wkf: the file ends before the end of the total Ey block");
    }
}

// One change to the good header, and the fault check_work_bytes should report for a file that
// carries it.
struct HeaderDamage {
    const char* name;
    std::function<void(WorkHeader&)> change;
    WorkFault fault;
};

TEST_F(WorkReader, DamagedOrImplausibleHeadersAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const HeaderDamage cases[] = {
        {"GridNotOfItsCellCount", [](WorkHeader& h) { h.NXY = 512; }, WorkFault::Damaged},
        {"NoColumns",
         [](WorkHeader& h) {
             h.NX = 0;
             h.NXY = 0;
         },
         WorkFault::Damaged},
        {"GridTooLarge",
         [](WorkHeader& h) {
             // 4096·2048 cells with NXY 0 is reported as a grid too large, not as a damaged
             // header.
             h.NX = 4096;
             h.NY = 2048;
             h.NXY = 0;
         },
         WorkFault::GridTooLarge},
        {"LargeGridNotOfItsCellCount",
         [](WorkHeader& h) {
             h.NX = 512;
             h.NY = 256;
             // Item 32 claims 512 cells more than 512·256.
             h.NXY = 131072 + 512;
         },
         WorkFault::Damaged},
        {"PeriodZero", [](WorkHeader& h) { h.T = 0.0f; }, WorkFault::Damaged},
        {"PeriodNaN", [nan](WorkHeader& h) { h.T = nan; }, WorkFault::Damaged},
        {"CellSizeNegative", [](WorkHeader& h) { h.DY = -250.0f; }, WorkFault::Damaged},
        {"NoLayer", [](WorkHeader& h) { h.NLAYER = 0; }, WorkFault::Damaged},
        {"TooManyLayers", [](WorkHeader& h) { h.NLAYER = 23; }, WorkFault::Damaged},
        {"NoSheet", [](WorkHeader& h) { h.sheet_count = 0; }, WorkFault::Damaged},
        {"TooManyDipoles", [](WorkHeader& h) { h.NS_DPL = 65; }, WorkFault::Damaged},
        {"DipoleOutsideTheGrid", [](WorkHeader& h) { h.JS_DPL[0] = kNY + 1; }, WorkFault::Damaged},
        {"TooManyPoints", [](WorkHeader& h) { h.NPOINT = 65; }, WorkFault::Damaged},
        {"ImpedanceInfinite",
         [](WorkHeader& h) {
             h.Z = {std::numeric_limits<float>::infinity(), 0.0f};
         },
         WorkFault::Damaged},
        {"ConductivityNaN", [nan](WorkHeader& h) { h.SIGMA[2] = nan; }, WorkFault::Damaged},
        {"UnknownCreator", [](WorkHeader& h) { h.creator_tag = " QZ-PROG"; }, WorkFault::UnknownCreator},
    };
    for (const HeaderDamage& c : cases) {
        SCOPED_TRACE(c.name);
        WorkHeader h = good_header();
        c.change(h);
        // The damaged header still goes through format_header and the record store; only the check
        // refuses it.
        write_good_file("bad.wkf", h);
        std::string message;
        EXPECT_EQ(check_work_bytes(file_bytes("bad.wkf"), &message), c.fault) << message;
    }
}

// A work file of a grid above the classic header's 65536 cells (its large-grid form) reads as any
// other: the grid from the header, every block at the records of its plan.
TEST_F(WorkReader, LargeGridFileReadsWhole) {
    // Only the status, the header and the total Ey block are written, so the records before Ey are
    // left as a hole, yet require_complete still passes.
    WorkHeader h = good_header();
    h.NX = 512;
    h.NY = 257;  // no multiple of 512: the reader does not need one
    // 512·257 = 131584 cells, above 65536, so the header takes its large-grid form.
    h.NXY = h.NX * h.NY;
    RecordStore store;
    ASSERT_EQ(store.open('n', "large.wkf"), 0);
    ASSERT_EQ(write_status_text(store, kCompleteStatus), 0);
    ASSERT_EQ(write_header_record(store, h), 0);
    std::vector<float> re(static_cast<std::size_t>(h.NXY)), im(re.size());
    for (std::size_t k = 0; k < re.size(); ++k) {
        re[k] = static_cast<float>(k);
        im[k] = -static_cast<float>(k % 1000);
    }
    // block_record places total Ey by the plan for 131584 cells, and the reader finds it there.
    ASSERT_EQ(store.write(block_record(Creator::QX, ComplexBlock::TotalEy, h.NXY), 2, h.NXY, kWorkRecordLength,
                          std::as_bytes(std::span(re)), std::as_bytes(std::span(im))),
              0);
    store.close();

    WorkFileReader reader = WorkFileReader::open("large.wkf");
    reader.require_complete();
    EXPECT_EQ(reader.header().NXY, 512 * 257);
    EXPECT_EQ(reader.header().NY, 257);
    const ComplexPlane Ey = reader.read(ComplexBlock::TotalEy);
    EXPECT_EQ(Ey.re, re);
    EXPECT_EQ(Ey.im, im);
}

TEST_F(WorkReader, TextWhereANumberBelongs) {
    // Byte offsets of items in the header record (columns from 1) and of the iteration record.
    struct Case {
        const char* name;
        std::int64_t offset;
        std::string text;
    };
    // A header offset is 4096 plus the column less one: 96 is column 97 (T), 122 is column 123
    // (DX) and 152 is column 153 (NLAYER); 3·4096 is the first six columns of the iteration
    // record.
    const Case cases[] = {
        {"Period", 4096 + 96, "not a period"},   {"CellSize", 4096 + 122, "wide cells"},
        {"LayerCount", 4096 + 152, "many"},      {"PointCoordinate", 4096 + 3296, "somewhere  "},
        {"IterationNumber", 3 * 4096, "last  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_good_file("bad.wkf");
        patch("bad.wkf", c.offset, c.text.data(), c.text.size());
        std::string message;
        EXPECT_EQ(check_work_bytes(file_bytes("bad.wkf"), &message), WorkFault::Damaged) << message;
    }
}

TEST_F(WorkReader, NaNOrInfinityInAPlaneIsADamagedFile) {
    struct Case {
        ComplexBlock block;
        int part;  // 0 real, 1 imaginary
        int i, j;
        float value;
    };
    const Case cases[] = {
        {ComplexBlock::TotalEx, 0, 1, 1, std::numeric_limits<float>::quiet_NaN()},
        {ComplexBlock::TotalHz, 1, kNX, kNY, std::numeric_limits<float>::infinity()},
        {ComplexBlock::SourceY, 1, 3, 40, -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(block_name(c.block));
        write_good_file("bad.wkf");
        // The imaginary plane starts kNXY words into the block, and cells run with j fastest at (i
        // - 1)·kNY + (j - 1), so (kNX, kNY) is the last word of its plane.
        const std::int64_t offset = (std::int64_t{block_record(Creator::QX, c.block, kNXY)} - 1) * 4096 +
                                    4 * (std::int64_t{c.part} * kNXY + (c.i - 1) * kNY + (c.j - 1));
        patch("bad.wkf", offset, &c.value, sizeof c.value);
        EXPECT_EQ(check_work_bytes(file_bytes("bad.wkf")), WorkFault::NotFinite);
        WorkFileReader reader = WorkFileReader::open("bad.wkf");
        try {
            reader.read(c.block);
            ADD_FAILURE() << "a plane with NaN or infinity was read";
        } catch (const WorkFileError& e) {
            EXPECT_EQ(e.fault(), WorkFault::NotFinite);
            // The message names the cell by its (i, j), counted from 1.
            EXPECT_EQ(std::string(e.what()), "bad.wkf: the " + std::string(block_name(c.block)) +
                                                 " block holds NaN or infinity in cell (" + std::to_string(c.i) + ", " +
                                                 std::to_string(c.j) + ")");
        }
    }
    // The conductance too.
    write_good_file("bad.wkf");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Byte 40 of the conductance block is word 10, which is cell (1, 11).
    patch("bad.wkf", (std::int64_t{*block_record(Creator::QX, RealBlock::Conductance, kNXY)} - 1) * 4096 + 40, &nan, 4);
    EXPECT_EQ(check_work_bytes(file_bytes("bad.wkf")), WorkFault::NotFinite);
}

TEST_F(WorkReader, FilesThatCannotBeRead) {
    write_good_file("good.wkf");
    std::filesystem::create_directory("folder.wkf");
    for (const char* path : {"missing.wkf", "folder.wkf"}) {
        SCOPED_TRACE(path);
        try {
            // A missing file and a directory both give CannotOpen as soon as the reader is made,
            // not at the first read.
            WorkFileReader::open(path);
            ADD_FAILURE() << "opened";
        } catch (const WorkFileError& e) {
            EXPECT_EQ(e.fault(), WorkFault::CannotOpen);
            EXPECT_TRUE(std::string(e.what()).starts_with(std::string(path) + ": cannot be opened")) << e.what();
        }
    }
    // A run that has not reached its output step.
    RecordStore store;
    // 'o' keeps the good file, and only its status word changes, to the integer form.
    ASSERT_EQ(store.open('o', "good.wkf"), 0);
    ASSERT_EQ(write_status_integer(store, 2), 0);
    store.close();
    WorkFileReader reader = WorkFileReader::open("good.wkf");
    // An integer status word is not a text status, so status_word is empty.
    EXPECT_EQ(reader.status_word(), std::nullopt);
    try {
        reader.require_complete();
        ADD_FAILURE() << "an unfinished run passed";
    } catch (const WorkFileError& e) {
        EXPECT_EQ(e.fault(), WorkFault::NotComplete);
    }
}

// The sibling programs' plans: every block of a file lies inside it and no two overlap.
TEST(WorkPlans, SiblingBlocksTileTheirFiles) {
    // Checks the QX, QY and QW plans at one and at two records per plane: after sorting by first
    // record, each block must start at or after the end of the one before.
    for (Creator creator : {Creator::QX, Creator::QY, Creator::QW}) {
        for (std::int32_t NXY : {512, 1536}) {
            // Folds the creator and NXY into one number for the trace.
            SCOPED_TRACE(static_cast<int>(creator) * 10000 + NXY);
            const std::int32_t NR = plane_records(NXY);
            std::vector<std::pair<std::int32_t, std::int32_t>> used;  // first record, records
            // Every complex block takes 2·NR records, and a real block counts only where the
            // creator's plan has one.
            for (ComplexBlock b : kComplexBlocks) used.emplace_back(block_record(creator, b, NXY), 2 * NR);
            for (RealBlock b : kRealBlocks) {
                if (const auto r = block_record(creator, b, NXY)) used.emplace_back(*r, NR);
            }
            std::sort(used.begin(), used.end());
            // QX's blocks start at record 6 at the earliest, and the other creators' at 5.
            EXPECT_GE(used.front().first, creator == Creator::QX ? 6 : 5);
            for (std::size_t k = 1; k < used.size(); ++k) {
                EXPECT_GE(used[k].first, used[k - 1].first + used[k - 1].second);
            }
            // Only QW's plan has a TLayer block.
            EXPECT_EQ(block_record(creator, RealBlock::TLayer, NXY).has_value(), creator == Creator::QW);
        }
    }
}

}  // namespace
}  // namespace sheet
