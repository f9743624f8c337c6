#include "common/work_file.hpp"

#include <cstring>
#include <string>

#include "common/edit_list.hpp"

namespace sheet {

static_assert(sizeof(float) == 4 && sizeof(std::int32_t) == 4);

namespace {

constexpr std::int32_t kKernelUnitsCounted = 106;  // the printed kernel-file size counts 106 planes

}  // namespace

std::int32_t planeRecords(std::int32_t NXY) {
    return (4 * NXY + kWorkRecordLength - 1) / kWorkRecordLength;
}

RecordPlan recordPlan(std::int32_t NXY) {
    RecordPlan plan;
    WorkFilePlan& w = plan.work;
    const std::int32_t NR = planeRecords(NXY);
    w.NXY = NXY;
    w.NR = NR;
    w.normalHx = 6;
    w.normalHy = 6 + 2 * NR;
    w.normalHz = 6 + 4 * NR;
    w.totalHx = 6 + 6 * NR;
    w.totalHy = 6 + 8 * NR;
    w.totalHz = 6 + 10 * NR;
    w.normalConductance = 6 + 12 * NR;
    w.sourceX = 6 + 13 * NR;
    w.sourceY = 6 + 15 * NR;
    w.conductance = 6 + 17 * NR;
    w.totalEx = 6 + 18 * NR;
    w.totalEy = 6 + 20 * NR;
    w.lastRecord = 5 + 22 * NR;
    w.indexFileSize = 5 + 17 * NR;
    w.contiguousFileSize =
        static_cast<std::int32_t>(std::int64_t{kKernelUnitsCounted} * 4 * NXY / kWorkRecordLength);
    plan.kernel.recordLength = 4 * NXY;
    return plan;
}

int writeStatusText(RecordStore& store, int step) {
    static const fmt::EditList i4("(I4)");
    std::string text = i4.write({step});
    std::int32_t word = 0;
    std::memcpy(&word, text.data(), sizeof word);
    return store.write(1, 1, 1, kWorkRecordLength, std::as_bytes(std::span(&word, 1)));
}

int writeStatusInteger(RecordStore& store, std::int32_t step) {
    return store.write(1, 1, 1, kWorkRecordLength, std::as_bytes(std::span(&step, 1)));
}

std::optional<int> parseStatusText(std::string_view word) {
    static const fmt::EditList i4("(I4)");
    try {
        return static_cast<int>(i4.read(word.substr(0, 4)).at(0).integer);
    } catch (const fmt::FormatReadError&) {
        return {};  // the word holds an integer form or other bytes, not (I4) text
    }
}

std::optional<int> readStatusText(RecordStore& store) {
    std::string text(4, ' ');
    if (store.read(1, 1, 1, kWorkRecordLength, storeBytes(text)) != RecordStore::kOk) return {};
    return parseStatusText(text);
}

std::optional<std::int32_t> readStatusInteger(RecordStore& store) {
    std::int32_t word = 0;
    if (store.read(1, 1, 1, kWorkRecordLength, storeBytes(std::span(&word, 1))) != RecordStore::kOk) {
        return {};
    }
    return word;
}

}  // namespace sheet
