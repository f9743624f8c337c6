// Work files for the diagram tests, written through the shared layout API: the status word, the
// header record, the iteration state record and grid planes with known values.
#pragma once
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "common/work_header.hpp"

namespace sheet::diagram::testing {

using Cf = std::complex<float>;

inline constexpr int kNX = 32;
inline constexpr int kNY = 16;
inline constexpr int kNXY = kNX * kNY;  // 512: one record per plane

// A block of the file: a real plane, or a complex one (real plane, then imaginary plane).
struct Block {
    std::int32_t record = 0;
    std::vector<float> re;
    std::vector<float> im;  // empty for a real plane
};

struct WorkFileSpec {
    std::string status = "   3";  // the first 4 bytes of record 1
    WorkHeader header;
    IterateSlots slots{};
    std::vector<Block> blocks;
};

void write_work_file(const std::string& path, const WorkFileSpec& spec);

// The header of the sample model: 32 x 16 cells of 1000 m, three layers, two header points,
// two dipole cells, T = 100 s, the given creator tag and polarization letter.
WorkHeader sample_header(char polarization, const std::string& tag = " QX-PROG        ");

// The fields of polarization k = 1 (letter X) or 2 (letter Y) at cell (i, j), built from known
// transfer functions so the report's values can be checked by hand:
//   E = Z·H, Hz = V·H with Zxy = 1e-3 (1 + i/100)(1 + i), Zyx = −1e-3 (1 + j/100)(1 + i),
//   Zxx = 1e-4 (i − 16.3)/16 (1 − 0.5i), Zyy = 1e-4 (j − 8.3)/8 (0.5 + i),
//   Vzx = 0.01 (i − 16.3)(1 + 0.2i), Vzy = 0.005 (j − 8.3)(0.3 − i);
// the horizontal H of the two polarizations is close to (1, 0) and (0, 1); in cell (5, 5) the
// second is twice the first (no transfer function exists there).
struct CellFields {
    float normal_s = 0.0F;
    Cf source_x, source_y, normal_hx, normal_hy, normal_hz;
    float S = 0.0F;
    Cf Ex, Ey, Hx, Hy, Hz;
};
CellFields sample_fields(int k, int i, int j);

// Complex and real planes of one quantity of the sample fields over the grid (y fastest).
Block real_block(std::int32_t record, int k, float CellFields::*member);
Block complex_block(std::int32_t record, int k, Cf CellFields::*member);

// The blocks of a QX-PROG file of polarization k at the records of the shared record plan.
std::vector<Block> own_blocks(int k);

// A complete QX-PROG file of polarization k (1: X, 2: Y).
WorkFileSpec sample_file(int k);

}  // namespace sheet::diagram::testing
