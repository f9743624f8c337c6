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
    std::int32_t NR = 0;                // records per grid plane
    std::int32_t statusWord = 1;        // first 4 bytes of record 1
    std::int32_t header = 2;            // 8192 characters, records 2-3
    std::int32_t iterationState = 4;    // text, records 4-5
    std::int32_t normalHx = 0;          // complex; magnetic-dipole mode before step 1: moment Mx
    std::int32_t normalHy = 0;          // complex; or moment My
    std::int32_t normalHz = 0;          // complex; or moment Mz
    std::int32_t totalHx = 0;           // complex, at the receiver level
    std::int32_t totalHy = 0;           // complex
    std::int32_t totalHz = 0;           // complex
    std::int32_t normalConductance = 0; // real
    std::int32_t sourceX = 0;           // complex: normal Ex at the sheet, or dipole moments
    std::int32_t sourceY = 0;           // complex
    std::int32_t conductance = 0;       // real: the sheet conductance S(x,y)
    std::int32_t totalEx = 0;           // complex, at the sheet level
    std::int32_t totalEy = 0;           // complex
    std::int32_t lastRecord = 0;        // the file ends with this record
    std::int32_t indexFileSize = 0;     // printed: records before the S(x,y) block
    std::int32_t contiguousFileSize = 0;  // printed: the kernel file in 4096-byte records
};

// Units (records of one grid plane) of the kernel file. A complex grid field takes 2 units
// (real, imaginary); a complex doubled-grid spectrum takes 8 (4 real, 4 imaginary).
struct KernelFilePlan {
    std::int32_t recordLength = 0;      // 4 NXY bytes
    std::int32_t contrast = 1;          // real
    std::int32_t initialX = 2;          // initial approximation, complex
    std::int32_t initialY = 4;
    std::array<std::int32_t, 3> slotX{6, 10, 14};  // iterate slots a, b, c
    std::array<std::int32_t, 3> slotY{8, 12, 16};
    std::int32_t sourceSpectrumX = 18;  // scratch
    std::int32_t sourceSpectrumY = 26;  // scratch
    std::int32_t JSxx = 34;
    std::int32_t JSxy = 42;             // used for both xy and yx
    std::int32_t JSyy = 50;
    std::int32_t scratch = 58;          // operator application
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
std::int32_t planeRecords(std::int32_t NXY);
RecordPlan recordPlan(std::int32_t NXY);

// The status word: the last completed step of a modeling run. After the set-up start, the set-up
// end and the output step it holds the text of the step written with (I4) ("  -1", "   0",
// "   3"); after steps 1 and 2 the 4-byte integers 1 and 2. Writes return the store status.
int writeStatusText(RecordStore& store, int step);
int writeStatusInteger(RecordStore& store, std::int32_t step);
// The status word read as (I4); empty when it cannot be read or is not such a number.
std::optional<int> readStatusText(RecordStore& store);
// The 4 bytes of a status word read as (I4); empty when they hold no such number.
std::optional<int> parseStatusText(std::string_view word);
// The status word read as a 4-byte integer; empty when it cannot be read.
std::optional<std::int32_t> readStatusInteger(RecordStore& store);

}  // namespace sheet
