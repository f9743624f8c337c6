// The record plans of the work file (".wkf") and of the kernel file (".wkg"), and the status word.
//
// Work file: records of 4096 bytes. A grid plane of NXY single-precision values occupies
// NR = ceil(4 NXY / 4096) records; a complex block is its real plane followed directly by its
// imaginary plane (one two-part transfer of NXY words) and takes 2 NR records.
// Kernel file: one record ("unit") per grid plane, 4 NXY bytes long.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/record_store.hpp"

namespace sheet {

inline constexpr std::int32_t kWorkRecordLength = 4096;

// First record of every block of the work file.
struct WorkFilePlan {
    std::int32_t NXY = 0;
    std::int32_t NR = 0;                    // records per grid plane
    std::int32_t status_word = 1;           // first 4 bytes of record 1
    std::int32_t header = 2;                // 8192 characters, records 2-3
    std::int32_t iteration_state = 4;       // text, records 4-5
    std::int32_t normal_hx = 0;             // complex; magnetic-dipole mode before step 1: moment Mx
    std::int32_t normal_hy = 0;             // complex; or moment My
    std::int32_t normal_hz = 0;             // complex; or moment Mz
    std::int32_t total_hx = 0;              // complex, at the receiver level
    std::int32_t total_hy = 0;              // complex
    std::int32_t total_hz = 0;              // complex
    std::int32_t normal_conductance = 0;    // real
    std::int32_t source_x = 0;              // complex: normal Ex at the sheet, or dipole moments
    std::int32_t source_y = 0;              // complex
    std::int32_t conductance = 0;           // real: the sheet conductance S(x,y)
    std::int32_t total_ex = 0;              // complex, at the sheet level
    std::int32_t total_ey = 0;              // complex
    std::int32_t last_record = 0;           // the file ends with this record
    std::int32_t index_file_size = 0;       // printed: records before the S(x,y) block
    std::int32_t contiguous_file_size = 0;  // printed: the kernel file in 4096-byte records
};

// Units (records of one grid plane) of the kernel file. A complex grid field takes 2 units
// (real, imaginary); a complex doubled-grid spectrum takes 8 (4 real, 4 imaginary).
struct KernelFilePlan {
    std::int32_t record_length = 0;  // 4 NXY bytes
    std::int32_t contrast = 1;       // real
    std::int32_t initial_x = 2;      // initial approximation, complex
    std::int32_t initial_y = 4;
    std::array<std::int32_t, 3> slot_x{6, 10, 14};  // iterate slots a, b, c
    std::array<std::int32_t, 3> slot_y{8, 12, 16};
    std::int32_t source_spectrum_x = 18;  // scratch
    std::int32_t source_spectrum_y = 26;  // scratch
    std::int32_t JSxx = 34;
    std::int32_t JSxy = 42;  // used for both xy and yx
    std::int32_t JSyy = 50;
    std::int32_t scratch = 58;  // operator application
    std::int32_t HSxx = 66;
    std::int32_t HSxy = 74;
    std::int32_t HSyy = 82;
    std::int32_t H_zx = 90;
    std::int32_t H_zy = 98;
    std::int32_t units = 105;
};

struct RecordPlan {
    WorkFilePlan work;
    KernelFilePlan kernel;
};

// Records of 4096 bytes one grid plane of NXY values occupies.
std::int32_t plane_records(std::int32_t NXY);
RecordPlan record_plan(std::int32_t NXY);

// The status word: the last completed step of a modeling run. After the set-up start, the set-up
// end and the output step it holds the text of the step written with (I4) ("  -1", "   0",
// "   3"); after steps 1 and 2 the 4-byte integers 1 and 2. Writes return the store status.
int write_status_text(RecordStore& store, int step);
int write_status_integer(RecordStore& store, std::int32_t step);
// The status word read as (I4); empty when it cannot be read or is not such a number.
std::optional<int> read_status_text(RecordStore& store);
// The 4 bytes of a status word read as (I4); empty when they hold no such number.
std::optional<int> parse_status_text(std::string_view word);
// The status word read as a 4-byte integer; empty when it cannot be read.
std::optional<std::int32_t> read_status_integer(RecordStore& store);

}  // namespace sheet
