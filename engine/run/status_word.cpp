/*
 * Reads and writes the status word at record 1 of the work file; any failed write becomes a
 * FatalError through require.
 */
#include "engine/run/status_word.hpp"

#include <cstring>
#include <string>

#include "common/errors.hpp"
#include "common/work_file.hpp"

namespace sheet::engine {

namespace {

void require(const WorkFile& work, int status) {
    if (status != RecordStore::kOk) throw FatalError("<<<  Cannot write the status word of " + work.name + "  >>>");
}

}  // namespace

StatusWord read_status_word(RecordStore& work) {
    std::string word(4, ' ');
    // A failed read gives both forms empty.
    if (work.read(1, 1, 1, kWorkRecordLength, store_bytes(word)) != RecordStore::kOk) return {};
    std::int32_t integer = 0;
    // The same four bytes are read again as an integer, so a single read yields both the text and
    // the integer form.
    std::memcpy(&integer, word.data(), sizeof integer);
    return {parse_status_text(word), integer};
}

void write_status_text(const WorkFile& work, int step) { require(work, write_status_text(work.store(), step)); }

void write_status_integer(const WorkFile& work, int step) { require(work, write_status_integer(work.store(), step)); }

}  // namespace sheet::engine
