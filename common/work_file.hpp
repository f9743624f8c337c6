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
#include <vector>

#include "common/kernel_units.hpp"
#include "common/record_store.hpp"

namespace sheet {

inline constexpr std::int32_t kWorkRecordLength = 4096;

// A complex block (a real plane directly followed by its imaginary plane) fills whole records
// only when NX·NY is a multiple of 512: the programs that write work files keep that rule, the
// library and the readers do not need it.
inline constexpr std::int32_t kWorkFileCellMultiple = 512;

struct GridSize {
    int NX = 0;
    int NY = 0;
    bool operator==(const GridSize&) const = default;
};

// True when a work file can hold the grid: NX·NY a multiple of kWorkFileCellMultiple.
bool work_file_grid(int NX, int NY);
// The grids nearest to NX × NY that a work file can hold, changing one side only: NX with the
// next smaller and larger NY that qualify, then NY with the next smaller and larger NX, each
// kept only within the grid limits (NX, NY at least 2 and at most kMaxGridSide, NX·NY at most
// NXY_MAX) and listed once.
std::vector<GridSize> nearest_work_file_grids(int NX, int NY);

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
