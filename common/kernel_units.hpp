// The kernel file's table of units: the one copy that the record plan of the files and the
// operator application's spectrum store both read. Header only, with no dependence, so that the
// engine's transforms can use it without the file layer.
#pragma once
#include <array>
#include <cstdint>

namespace sheet {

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

}  // namespace sheet
