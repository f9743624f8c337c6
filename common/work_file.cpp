/*
 * Derives the work-file record layout from the cell count and moves the status word in record 1.
 * record_plan places blocks from record 6 on, spaced by plane_records, so every block start
 * depends on NXY. The status helpers move one 4-byte word through a RecordStore, either as (I4)
 * text or as a raw integer.
 */
#include "common/work_file.hpp"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "common/edit_list.hpp"
#include "common/limits.hpp"

namespace sheet {

static_assert(sizeof(float) == 4 && sizeof(std::int32_t) == 4);

namespace {

constexpr std::int32_t kKernelUnitsCounted = 106;  // the printed kernel-file size counts 106 planes

// A grid within the limits every program shares.
bool within_limits(GridSize g) {
    return g.NX >= 2 && g.NY >= 2 && g.NX <= kMaxGridSide && g.NY <= kMaxGridSide &&
           std::int64_t{g.NX} * g.NY <= NXY_MAX;
}

// The sides n' nearest to `side` below and above (or at) it with kept·n' a multiple of 512.
std::array<int, 2> qualifying_sides(int kept, int side) {
    // step is the smallest change of n' that keeps kept·n' divisible by 512. For kept 100, the gcd
    // is 4 and the step is 128, so side 300 gives 256 and 384. A side below step yields 0, which
    // within_limits drops.
    const int step = kWorkFileCellMultiple / std::gcd(kept, kWorkFileCellMultiple);
    const int below = side / step * step;
    return {below, below + step};
}

}  // namespace

bool work_file_grid(int NX, int NY) { return std::int64_t{NX} * NY % kWorkFileCellMultiple == 0; }

std::vector<GridSize> nearest_work_file_grids(int NX, int NY) {
    std::vector<GridSize> grids;
    const auto add = [&](GridSize g) {
        if (within_limits(g) && std::find(grids.begin(), grids.end(), g) == grids.end()) grids.push_back(g);
    };
    if (NX >= 1)
        for (int ny : qualifying_sides(NX, NY)) add({NX, ny});
    if (NY >= 1)
        for (int nx : qualifying_sides(NY, NX)) add({nx, NY});
    return grids;
}

// Rounds up: NXY 1000 is 4000 bytes and one record, while NXY 1025 is 4100 bytes and two records.
std::int32_t plane_records(std::int32_t NXY) { return (4 * NXY + kWorkRecordLength - 1) / kWorkRecordLength; }

RecordPlan record_plan(std::int32_t NXY) {
    RecordPlan plan;
    WorkFilePlan& w = plan.work;
    const std::int32_t NR = plane_records(NXY);
    w.NXY = NXY;
    w.NR = NR;
    w.normal_hx = 6;
    // Complex blocks take 2 NR records and real blocks NR, so the starts advance by 2 NR or NR
    // after each block.
    w.normal_hy = 6 + 2 * NR;
    w.normal_hz = 6 + 4 * NR;
    w.total_hx = 6 + 6 * NR;
    w.total_hy = 6 + 8 * NR;
    w.total_hz = 6 + 10 * NR;
    w.normal_conductance = 6 + 12 * NR;
    w.source_x = 6 + 13 * NR;
    w.source_y = 6 + 15 * NR;
    w.conductance = 6 + 17 * NR;
    w.total_ex = 6 + 18 * NR;
    w.total_ey = 6 + 20 * NR;
    // The last block, total_ey, spans records 6+20NR through 5+22NR; with NR 2 it ends at record
    // 49.
    w.last_record = 5 + 22 * NR;
    w.index_file_size = 5 + 17 * NR;
    // Widened to 64 bits before multiplying so that 106·4·NXY cannot overflow 32 bits on large
    // grids.
    w.contiguous_file_size = static_cast<std::int32_t>(std::int64_t{kKernelUnitsCounted} * 4 * NXY / kWorkRecordLength);
    plan.kernel.record_length = 4 * NXY;
    return plan;
}

int write_status_text(RecordStore& store, int step) {
    static const fmt::EditList i4("(I4)");
    std::string text = i4.write({step});
    std::int32_t word = 0;
    // The first four characters of the (I4) text are stored as raw bytes, so step -1 is kept as "
    // -1".
    std::memcpy(&word, text.data(), sizeof word);
    return store.write(1, 1, 1, kWorkRecordLength, std::as_bytes(std::span(&word, 1)));
}

int write_status_integer(RecordStore& store, std::int32_t step) {
    return store.write(1, 1, 1, kWorkRecordLength, std::as_bytes(std::span(&step, 1)));
}

std::optional<int> parse_status_text(std::string_view word) {
    static const fmt::EditList i4("(I4)");
    try {
        return static_cast<int>(i4.read(word.substr(0, 4)).at(0).integer);
    } catch (const fmt::FormatReadError&) {
        return {};  // the word holds an integer form or other bytes, not (I4) text
    }
}

std::optional<int> read_status_text(RecordStore& store) {
    std::string text(4, ' ');
    if (store.read(1, 1, 1, kWorkRecordLength, store_bytes(text)) != RecordStore::kOk) return {};
    return parse_status_text(text);
}

std::optional<std::int32_t> read_status_integer(RecordStore& store) {
    std::int32_t word = 0;
    if (store.read(1, 1, 1, kWorkRecordLength, store_bytes(std::span(&word, 1))) != RecordStore::kOk) {
        return {};
    }
    return word;
}

}  // namespace sheet
