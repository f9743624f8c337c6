// The work-file layout: record plans, the status word, the header record and the iteration state
// record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/edit_list.hpp"
#include "common/work_file.hpp"
#include "common/work_header.hpp"
#include "temp_dir.hpp"

namespace sheet {
namespace {

using WorkFileIo = testing::TempDirTest;

// The expected NR is 4·NXY/4096 rounded up: 512 and 1024 cells fit one record, 1536 cells take
// 6144 bytes and so two records, and 65536 cells take 64.
TEST(RecordPlan, BlocksAndPrintedSizes) {
    struct Case {
        // Across the four cases conductance is 6 + 17·NR, last_record is 5 + 22·NR,
        // index_file_size is 5 + 17·NR, and contiguous_file_size is 53 for every 512 cells.
        std::int32_t NXY, NR, conductance, last_record, index_size, contiguous_size;
    };
    const Case cases[] = {
        {512, 1, 23, 27, 22, 53},
        {1024, 1, 23, 27, 22, 106},  // NX = NY = 32
        {1536, 2, 40, 49, 39, 159},
        {65536, 64, 6 + 17 * 64, 5 + 22 * 64, 5 + 17 * 64, 6784},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NXY);
        const RecordPlan plan = record_plan(c.NXY);
        const WorkFilePlan& w = plan.work;
        EXPECT_EQ(w.NR, c.NR);
        EXPECT_EQ(w.conductance, c.conductance);
        EXPECT_EQ(w.last_record, c.last_record);
        EXPECT_EQ(w.index_file_size, c.index_size);
        EXPECT_EQ(w.contiguous_file_size, c.contiguous_size);
        // A kernel record is four times NXY long, one plane of four-byte values.
        EXPECT_EQ(plan.kernel.record_length, 4 * c.NXY);
        // The blocks follow each other without gaps: complex blocks take 2 NR records.
        const std::vector<std::pair<std::int32_t, std::int32_t>> blocks = {
            {w.normal_hx, 2}, {w.normal_hy, 2},   {w.normal_hz, 2},          {w.total_hx, 2},
            {w.total_hy, 2},  {w.total_hz, 2},    {w.normal_conductance, 1}, {w.source_x, 2},
            {w.source_y, 2},  {w.conductance, 1}, {w.total_ex, 2},           {w.total_ey, 2}};
        // Records 1 to 5 hold the status word, the two header records and the iteration state, so
        // the first block starts at record 6.
        std::int32_t next = 6;
        for (const auto& [first, planes] : blocks) {
            EXPECT_EQ(first, next);
            // A complex block holds a real and an imaginary plane of NR records each; with NR = 1
            // the blocks before the conductance take 17 records, which puts it at 23.
            next = first + planes * c.NR;
        }
        // The twelve blocks take 22·NR records with nothing between them, and they end at
        // last_record.
        EXPECT_EQ(next - 1, w.last_record);
    }
}

// With NXY = 1024 the kernel blocks are counted in units from 1, and 1 + 8·2 + 11·8 units come to
// 105.
TEST(RecordPlan, KernelUnitsTileTheFile) {
    const KernelFilePlan k = record_plan(1024).kernel;
    const std::vector<std::pair<std::int32_t, std::int32_t>> blocks = {{k.contrast, 1},
                                                                       {k.initial_x, 2},
                                                                       {k.initial_y, 2},
                                                                       {k.slot_x[0], 2},
                                                                       {k.slot_y[0], 2},
                                                                       {k.slot_x[1], 2},
                                                                       {k.slot_y[1], 2},
                                                                       {k.slot_x[2], 2},
                                                                       {k.slot_y[2], 2},
                                                                       {k.source_spectrum_x, 8},
                                                                       {k.source_spectrum_y, 8},
                                                                       {k.JSxx, 8},
                                                                       {k.JSxy, 8},
                                                                       {k.JSyy, 8},
                                                                       {k.scratch, 8},
                                                                       {k.HSxx, 8},
                                                                       {k.HSxy, 8},
                                                                       {k.HSyy, 8},
                                                                       {k.H_zx, 8},
                                                                       {k.H_zy, 8}};
    std::int32_t next = 1;
    for (const auto& [first, units] : blocks) {
        EXPECT_EQ(first, next);
        next = first + units;
    }
    EXPECT_EQ(next - 1, k.units);
    EXPECT_EQ(k.units, 105);
}

// The status word sits at the start of the file; its text form is four characters wide, and its
// integer form is four little-endian bytes.
TEST_F(WorkFileIo, StatusWordForms) {
    RecordStore store;
    ASSERT_EQ(store.open('n', "status.wkf"), 0);
    EXPECT_FALSE(read_status_text(store).has_value());  // nothing written yet
    for (int step : {-1, 0, 3}) {
        ASSERT_EQ(write_status_text(store, step), 0);
        EXPECT_EQ(read_status_text(store), step);
    }
    // Each write replaces the same four bytes, so after -1, 0 and 3 only "   3" is left and the
    // file stays 4 bytes long.
    EXPECT_EQ(contents("status.wkf"), "   3");
    ASSERT_EQ(write_status_integer(store, 2), 0);
    EXPECT_EQ(contents("status.wkf"), std::string("\x02\0\0\0", 4));
    EXPECT_EQ(read_status_integer(store), 2);
    EXPECT_FALSE(read_status_text(store).has_value());  // an integer form is no (I4) text
    store.close();
    EXPECT_FALSE(read_status_integer(store).has_value());
}

// A header whose reals carry more digits than their edit items keep.
WorkHeader sample_header() {
    // point_name[1] is 28 characters, longer than its 20-column field, and DXDY is taken from the
    // unrounded DX and DY.
    WorkHeader h;
    h.title = "Two blocks over a layered earth";
    h.T = 123.456789f;
    h.polarization = 'X';
    h.NX = 64;
    h.NY = 32;
    h.NXY = 2048;
    h.DX = 1234.5678f;
    h.DY = 987.654f;
    h.DXDY = h.DX * h.DY;
    h.NLAYER = 3;
    h.DZ = {0.0f, 1000.0f, 2500.0f};
    h.SIGMA = {0.0f, 0.01f, 0.1f, 1.0f};
    h.ZRECV = -12.345678f;
    h.NS_DPL = 2;
    h.IS_DPL[0] = 3;
    h.JS_DPL[0] = 4;
    h.IS_DPL[1] = 64;
    h.JS_DPL[1] = 32;
    h.ZS_DPL[1] = -100.0f;
    h.NPOINT = 2;
    h.point_name[0] = "site A";
    h.point_name[1] = "a point name too long to fit";
    h.point_x[0] = 10.5f;
    h.point_y[0] = 0.333333f;
    h.Z = {1.23456789e-3f, -9.87654321e-4f};
    h.SYB = "LOCL";
    h.SBL = "INTL";
    h.fft_scratch = {1234, 5678, 12345};
    h.IND_IN = 1;
    h.Snorm = 10.0f;
    h.S0 = 3.14159265f;
    h.SMLT = 1.0f;
    h.Lambda0 = {1234.56789, -543.21098765};
    h.Zd = {1.23456789e-3, -9.87654321e-4};
    h.Lambda0Single = {1234.56789f, -543.210987f};
    h.polarization_angle = 33.3333f;
    return h;
}

// Columns first..last (counted from 1) of a text.
std::string columns(const std::string& text, std::size_t first, std::size_t last) {
    // Columns are inclusive and count from 1, so columns(text, 1, 16) is substr(0, 16).
    return text.substr(first - 1, last - first + 1);
}

TEST(WorkHeader, ItemsStandInTheirColumns) {
    // The 8192 characters fill two 4096-byte records.
    const std::string text = format_header(sample_header());
    ASSERT_EQ(text.size(), 8192u);
    EXPECT_EQ(columns(text, 1, 16), " QX-PROG        ");
    EXPECT_EQ(columns(text, 17, 96), "Two blocks over a layered earth" + std::string(49, ' '));
    // Column 97 holds T as an E12.5 field and column 109 the polarization letter, followed by NX
    // and NY as I4 and NXY as I5.
    EXPECT_EQ(columns(text, 97, 122), " 0.12346E+03X  64  32 2048");
    // DX, DY and DX·DY go in three E10.3 fields: 1234.5678 prints as 0.123E+04, and DX·DY of about
    // 1.219e6 prints as 0.122E+07.
    EXPECT_EQ(columns(text, 123, 152), " 0.123E+04 0.988E+03 0.122E+07");
    EXPECT_EQ(columns(text, 153, 156), "   3");
    EXPECT_EQ(columns(text, 433 + 12, 433 + 23), " 0.10000E-01");  // SIGMA(2)
    EXPECT_EQ(columns(text, 709, 732), "   1   0-0.12346E+02   2");
    // The IS_DPL fields start at column 733 and the JS_DPL fields at 989, which is 256 columns or
    // 64 I4 fields later.
    EXPECT_EQ(columns(text, 733, 740), "   3  64");
    EXPECT_EQ(columns(text, 989, 996), "   4  32");
    // NPOINT comes first, then the 20-column names: "site A" is padded and the 28-character name
    // is cut to 20.
    EXPECT_EQ(columns(text, 2013, 2056), "   2site A              a point name too lon");
    EXPECT_EQ(columns(text, 4833, 4872), " 0.12346E-02-0.98765E-03LOCLINTL12345678");
    EXPECT_EQ(columns(text, 4873, 4887), "12345    1    0");
    EXPECT_EQ(columns(text, 4888, 4923), " 0.10000E+02 0.31416E+01 0.10000E+01");
    // Lambda0 and Zd print with a D exponent rather than an E.
    EXPECT_EQ(columns(text, 4924, 4971), " 0.12346D+04-0.54321D+03 0.12346D-02-0.98765D-03");
    EXPECT_EQ(columns(text, 4972, 4995), " 0.12346E+04-0.54321E+03");
    // The last field is F6.1, so 33.3333 prints as "  33.3"; everything from column 5026 on is
    // blank.
    EXPECT_EQ(columns(text, 4996, 5025), " 0.00000E+00 0.00000E+00  33.3");
    EXPECT_EQ(text.substr(5025), std::string(8192 - 5025, ' '));
}

TEST(WorkHeader, RoundTripGivesTheSameTextAndRoundedValues) {
    const std::string text = format_header(sample_header());
    const WorkHeader h = parse_header(text);
    EXPECT_EQ(format_header(h), text);

    // The creator tag keeps all 16 columns, blanks included, and trimmed_tag strips them.
    EXPECT_EQ(h.creator_tag, " QX-PROG        ");
    EXPECT_EQ(trimmed_tag(h.creator_tag), "QX-PROG");
    EXPECT_EQ(h.polarization, 'X');
    EXPECT_EQ(h.NX, 64);
    EXPECT_EQ(h.NXY, 2048);
    EXPECT_EQ(h.JS_DPL[1], 32);
    EXPECT_EQ(h.point_name[1], "a point name too lon");
    EXPECT_EQ(h.SYB, "LOCL");
    EXPECT_EQ(h.fft_scratch[2], 12345);
    // Reals come back rounded to the digits of their edit items, as single precision.
    EXPECT_EQ(h.T, 123.46f);
    // 0.123E+04 reads back as 1230.
    EXPECT_EQ(h.DX, 1230.0f);  // three digits for DX, DY, DX*DY
    EXPECT_EQ(h.DY, 988.0f);
    EXPECT_EQ(h.DXDY, 1220000.0f);
    EXPECT_EQ(h.ZRECV, -12.346f);
    EXPECT_EQ(h.point_y[0], 0.33333f);
    EXPECT_EQ(h.S0, 3.1416f);
    EXPECT_EQ(h.Z, std::complex<float>(0.0012346f, -0.00098765f));
    EXPECT_EQ(h.Lambda0Single, std::complex<float>(1234.6f, -543.21f));
    EXPECT_EQ(h.polarization_angle, 33.3f);
    // Items 27 and 28 are double precision, rounded from the decimal text.
    EXPECT_EQ(h.Lambda0, std::complex<double>(1234.6, -543.21));
    EXPECT_EQ(h.Zd, std::complex<double>(0.0012346, -0.00098765));
}

// A grid above the classic form's 65536 cells: "*****" in the NXY field, which readers of the
// classic form take as a grid too large, and NXY after the tag LARGENXY past item 31. Everything
// else stands where it stands in the classic form, and the text reads back to the same header.
TEST(WorkHeader, LargeGridFormSaysSoAndReadsBack) {
    struct Case {
        std::int32_t NX, NY;
        const char* grid;    // columns 110-122: NX, NY (2I4) and the NXY field (I5)
        const char* item32;  // columns 5026-5046
    };
    const std::string blank(21, ' ');
    const Case cases[] = {
        {256, 256, " 256 25665536", blank.c_str()},  // the largest classic grid: no item 32
        {512, 256, " 512 256*****", " LARGENXY      131072"},
        {2048, 2048, "20482048*****", " LARGENXY     4194304"},
        {8192, 512, "8192 512*****", " LARGENXY     4194304"},
    };
    const std::string classic = format_header(sample_header());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.NX << " x " << c.NY);
        WorkHeader h = sample_header();
        h.NX = c.NX;
        h.NY = c.NY;
        h.NXY = c.NX * c.NY;
        const std::string text = format_header(h);
        ASSERT_EQ(text.size(), 8192u);
        EXPECT_EQ(columns(text, 110, 122), c.grid);
        EXPECT_EQ(columns(text, 5026, 5046), c.item32);
        // Apart from columns 110 to 122, the text up to column 5025 matches the classic sample:
        // substr(0, 109) is columns 1 to 109, and substr(122, 5025 - 122) is columns 123 to 5025.
        EXPECT_EQ(text.substr(0, 109) + text.substr(122, 5025 - 122), classic.substr(0, 109) + classic.substr(122, 5025 - 122));
        EXPECT_EQ(text.substr(5046), std::string(8192 - 5046, ' '));
        const WorkHeader back = parse_header(text);
        // The grid field holds only asterisks, so the NXY read back has to come from item 32.
        EXPECT_EQ(back.NXY, h.NXY);
        EXPECT_EQ(format_header(back), text);
    }
}

// A damaged large-grid form: the NXY field "*****" without a readable item 32 leaves NXY at -1,
// which the readers report as a damaged header (or a grid too large).
TEST(WorkHeader, OverflowFieldWithoutItem32HoldsNoNxy) {
    WorkHeader h = sample_header();
    h.NX = 2048;
    h.NY = 2048;
    h.NXY = 2048 * 2048;
    // 2048·2048 puts "*****" in the NXY field and 4194304 in item 32.
    const std::string text = format_header(h);
    for (const std::string& item32 : {std::string(21, ' '), std::string(" LARGEXXX     4194304"),
                                      std::string(" LARGENXY     41x4304")}) {
        // Each damaged item 32 is spliced in as 21 characters at offset 5025, which is column
        // 5026: a blank item, one with a wrong tag, and one with a letter inside the number.
        const std::string damaged = text.substr(0, 5025) + item32 + text.substr(5046);
        EXPECT_EQ(parse_header_start(damaged).NXY, -1) << item32;
        EXPECT_THROW(parse_header(damaged), fmt::FormatReadError) << item32;
    }
}

// The grids a work file can hold near one it cannot: one side kept, the other the nearest
// multiple that makes NX·NY a multiple of 512, within the grid limits.
TEST(WorkFileGrid, NearestGridsThatQualify) {
    struct Case {
        int NX, NY;
        std::vector<GridSize> nearest;
    };
    // For 300 x 170: since 300 = 4·75, NY must be a multiple of 128, and 128 and 256 bracket 170;
    // since 170 = 2·85, NX must be a multiple of 256, and 256 and 512 bracket 300. The grids that
    // keep NX come first, then those that keep NY, each in ascending order.
    const Case cases[] = {
        {100, 100, {{100, 128}, {128, 100}}},  // 0 is no side
        {96, 81, {{96, 80}, {96, 96}, {512, 81}}},
        {300, 170, {{300, 128}, {300, 256}, {256, 170}, {512, 170}}},
        {2, 3, {{2, 256}, {512, 3}}},
        {2047, 2047, {{2047, 1536}, {2047, 2048}, {1536, 2047}, {2048, 2047}}},
        {2047, 2049, {{2047, 2048}, {1536, 2049}}},  // 2047 x 2560 and 2048 x 2049 are beyond NXY_MAX
        {7, 8191, {{7, 7680}, {7, 8192}, {512, 8191}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.NX << " x " << c.NY);
        EXPECT_EQ(nearest_work_file_grids(c.NX, c.NY), c.nearest);
        for (const GridSize g : c.nearest) EXPECT_TRUE(work_file_grid(g.NX, g.NY));
        EXPECT_FALSE(work_file_grid(c.NX, c.NY));
    }
}

TEST_F(WorkFileIo, HeaderRecordTravelsAsRecordsTwoAndThree) {
    RecordStore store;
    ASSERT_EQ(store.open('n', "h.wkf"), 0);
    ASSERT_EQ(write_header_record(store, sample_header()), 0);
    std::string text;
    ASSERT_EQ(read_header_text(store, text), 0);
    EXPECT_EQ(text, format_header(sample_header()));
    store.close();
    const std::string file = contents("h.wkf");
    // Record 1 is never written, so the file is a 4096-byte hole followed by the 8192-character
    // text of records 2 and 3.
    ASSERT_EQ(file.size(), 4096u + 8192u);
    EXPECT_EQ(file.substr(4096), text);

    RecordStore empty;
    ASSERT_EQ(empty.open('n', "e.wkf"), 0);
    // A file without the header records gives -1, and the text is still set to 8192 blanks.
    EXPECT_EQ(read_header_text(empty, text), -1);
    EXPECT_EQ(text, std::string(8192, ' '));
}

TEST_F(WorkFileIo, IterationStateRecord) {
    const IterateSlots slots = {{{6, 8, 3, 1.5f, 2.5e-3f, 1.0e-4f, 0.5f},
                                 {10, 12, 2, 1.0f, 2.0f, 3.0f, 4.0f},
                                 {14, 16, -3, 0.0f, 0.0f, 0.0f, 0.0f}}};
    const std::string text = format_iteration_state(slots, kIterationStateLong);
    ASSERT_EQ(text.size(), 8192u);
    // Each slot is three I6 and four E12.5 fields, 66 columns in all; the second slot starts at 66
    // and the third at 132, and the third ends at column 198.
    EXPECT_EQ(text.substr(0, 66), "     6     8     3 0.15000E+01 0.25000E-02 0.10000E-03 0.50000E+00");
    EXPECT_EQ(text.substr(132, 18), "    14    16    -3");
    EXPECT_NE(text[197], ' ');
    EXPECT_EQ(text.substr(198), std::string(8192 - 198, ' '));
    EXPECT_EQ(format_iteration_state(slots, kIterationStateShort), text.substr(0, 4096));

    RecordStore store;
    ASSERT_EQ(store.open('n', "it.wkf"), 0);
    EXPECT_FALSE(read_newest_slot(store).has_value());
    ASSERT_EQ(write_iteration_state(store, slots, kIterationStateLong), 0);
    // The long form has ended the file at 3·4096 + 8192 bytes, which is records 4 and 5; the later
    // short write leaves that size unchanged.
    ASSERT_EQ(write_iteration_state(store, slots, kIterationStateShort), 0);
    // Of the iterations 3, 2 and -3, the slot with iteration 3 comes back, with SNORM and EPS as
    // its second and third reals.
    const auto newest = read_newest_slot(store);
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->plane_x, 6);
    EXPECT_EQ(newest->plane_y, 8);
    EXPECT_EQ(newest->iteration, 3);
    EXPECT_EQ(newest->SNORM, 2.5e-3f);
    EXPECT_EQ(newest->EPS, 1.0e-4f);
    store.close();
    EXPECT_EQ(contents("it.wkf").size(), 3u * 4096u + 8192u);
}

}  // namespace
}  // namespace sheet
