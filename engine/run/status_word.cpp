#include "engine/run/status_word.hpp"

#include <cstring>
#include <string>

#include "common/errors.hpp"
#include "common/work_file.hpp"

namespace sheet::engine {

namespace {

void require(SheetRun& run, int status) {
    if (status != RecordStore::kOk)
        throw FatalError("<<<  Cannot write the status word of " + run.workFileName + "  >>>");
}

}  // namespace

StatusWord read_status_word(RecordStore& work) {
    std::string word(4, ' ');
    if (work.read(1, 1, 1, kWorkRecordLength, storeBytes(word)) != RecordStore::kOk) return {};
    std::int32_t integer = 0;
    std::memcpy(&integer, word.data(), sizeof integer);
    return {parseStatusText(word), integer};
}

void write_status_text(SheetRun& run, int step) { require(run, writeStatusText(run.work(), step)); }

void write_status_integer(SheetRun& run, int step) { require(run, writeStatusInteger(run.work(), step)); }

}  // namespace sheet::engine
