// The text records of the work file: the header record (records 2-3, 8192 characters written and
// parsed with one edit list) and the iteration state record (records 4-5).
//
// A header written and parsed back gives every real rounded to the digits of its edit item: five
// significant digits, three for DX, DY and DX*DY, one decimal of the polarization angle.
#pragma once
#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/limits.hpp"
#include "common/record_store.hpp"

namespace sheet {

inline constexpr std::size_t kHeaderLength = 8192;

// Items 1 to 7 of the header record, columns 1-152: what identifies the model, its period and
// its grid. Texts are written left-justified in their fields (cut or padded with blanks on the
// right); parsed texts have their full field width.
struct WorkHead {
    std::string creator_tag = " QX-PROG        ";  //  1 A16
    std::string title;                             //  2 A80
    float T = 0.0f;                                //  3 E12.5 period
    char polarization = ' ';                       //  4 A1 'X','Y','A','R','E','M','T'
    std::int32_t NX = 0, NY = 0;                   //  5 2I4
    std::int32_t NXY = 0;                          //  6 I5; parsed: -1 when no number
                                                   //    (above kClassicNxyMax: "*****", the number in item 32)
    float DX = 0.0f, DY = 0.0f, DXDY = 0.0f;       //  7 3E10.3
};

// Items 1 to 31 of the header record, in order (item 32, the large-grid NXY, follows from NXY).
struct WorkHeader : WorkHead {
    std::int32_t NLAYER = 0;                         //  8 I4
    std::array<float, kLayerEntries> DZ{};           //  9 23E12.5 DZ(1) = DZ0
    std::array<float, kLayerEntries> SIGMA{};        // 10 23E12.5 SIGMA(1) = 0
    std::int32_t sheet_count = 1, sheet_index = 0;   // 11 2I4
    float ZRECV = 0.0f;                              // 12 E12.5
    std::int32_t NS_DPL = 0;                         // 13 I4
    std::array<std::int32_t, kMaxDipoles> IS_DPL{};  // 14 64I4 grid x index
    std::array<std::int32_t, kMaxDipoles> JS_DPL{};  // 15 64I4 grid y index
    std::array<float, kMaxDipoles> ZS_DPL{};         // 16 64E12.5 dipole levels
    std::int32_t NPOINT = 0;                         // 17 I4
    std::array<std::string, kMaxPoints> point_name;  // 18 64A20
    std::array<float, kMaxPoints> point_x{};         // 19 64E12.5 in grid cells
    std::array<float, kMaxPoints> point_y{};         // 20 64E12.5 in grid cells
    std::complex<float> Z;                           // 21 2E12.5
    std::string SYB = "    ";                        // 22 A4
    std::string SBL = "    ";                        // 23 A4
    std::array<std::int32_t, 3> fft_scratch{};       // 24 2I4 and the first of 25 (I5)
    std::int32_t IND_IN = 0;                         // 25 I5
    std::int32_t option_word = 0;                    // 25 I5, always 0
    float Snorm = 0.0f;                              // 26 E12.5 SMLT*SNRM
    float S0 = 0.0f;                                 // 26 E12.5 reference conductance
    float SMLT = 0.0f;                               // 26 E12.5
    std::complex<double> Lambda0;                    // 27 2D12.5
    std::complex<double> Zd;                         // 28 2D12.5 Z in double precision
    std::complex<float> Lambda0Single;               // 29 2E12.5
    std::array<float, 2> test_values{};              // 30 2E12.5 (0 outside test mode)
    float polarization_angle = 0.0f;                 // 31 F6.1 degrees
};

// The creator tag without leading and trailing blanks ("QX-PROG").
std::string trimmed_tag(std::string_view creator_tag);

// The 8192-character header text: items 1-31 through one edit list, padded with blanks.
std::string format_header(const WorkHeader& header);
// Items 1 to 31 fit a grid of at most kClassicNxyMax cells (the classic form). A larger grid's
// header has the large-grid form: "*****" in the NXY field, which the classic form's readers
// refuse as a grid too large, and item 32 (1X,A8,I12) "LARGENXY" and NXY in columns 5026-5046,
// blank in the classic form. format_header picks the form by NXY.
//
// Parses items 1-7 of a header text (a shorter text reads as if padded with blanks), NXY from its
// field or, for "*****", from item 32. NXY is -1 when neither holds it. Throws
// fmt::FormatReadError when another numeric item does not hold a number.
WorkHead parse_header_start(std::string_view text);
// Parses a header text (a shorter text reads as if padded with blanks). Throws
// fmt::FormatReadError when a numeric item, NXY among them, does not hold a number.
WorkHeader parse_header(std::string_view text);

// The reports' line of the header's grid: "Nx=", "Ny=" (I3, wider for a grid side that needs
// it), "Dx=", "Dy=" (E9.2), with two blank lines before and after.
std::string numerical_grid_line(const WorkHead& head);

// Transfers the header text as 2048 words at record 2. The read leaves blanks where the file
// holds nothing; both return the store status.
int write_header_record(RecordStore& store, const WorkHeader& header);
int read_header_text(RecordStore& store, std::string& text);

// One iterate slot of the iteration state record.
struct IterateSlot {
    std::int32_t plane_x = 0;    // kernel-file unit of the slot's x component
    std::int32_t plane_y = 0;    // kernel-file unit of the slot's y component
    std::int32_t iteration = 0;  // -1, -2, -3 for the slots of the initial approximation
    float ANORM = 0.0f;
    float SNORM = 0.0f;
    float EPS = 0.0f;
    float R = 0.0f;
};
using IterateSlots = std::array<IterateSlot, 3>;  // newest first

inline constexpr std::size_t kIterationStateLong = 8192;   // written by QX_ITR0
inline constexpr std::size_t kIterationStateShort = 4096;  // written by QX_ITER

// The iteration state text of `length` characters (blanks after column 198).
std::string format_iteration_state(const IterateSlots& slots, std::size_t length);
// The three slots of an iteration state text, newest first.
IterateSlots parse_iteration_state(std::string_view text);
// The newest slot (the first) of an iteration state text.
IterateSlot parse_newest_slot(std::string_view text);

// Writes the iteration state text of `length` characters (8192 or 4096) at record 4.
int write_iteration_state(RecordStore& store, const IterateSlots& slots, std::size_t length);
// Reads record 4 and parses the newest slot; empty when the record cannot be read.
std::optional<IterateSlot> read_newest_slot(RecordStore& store);
// Reads record 4 and parses all three slots; empty when the record cannot be read.
std::optional<IterateSlots> read_iteration_state(RecordStore& store);

}  // namespace sheet
