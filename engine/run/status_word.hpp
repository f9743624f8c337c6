// The status word of the work file: the last completed step of the run. A status word that
// cannot be written ends the run (a later run would trust a stale one).
#pragma once
#include <cstdint>
#include <optional>

#include "common/record_store.hpp"
#include "engine/files/run_files.hpp"

namespace sheet::engine {

// The status word as a run finds it, read once: as (I4) text ("  -1", "   0", "   3") and as a
// 4-byte integer (1, 2). Text words are large positive integers too. Both are empty when the
// word cannot be read; the text is empty when the word holds no (I4) number.
struct StatusWord {
    std::optional<int> text;
    std::optional<std::int32_t> integer;
};
StatusWord read_status_word(RecordStore& work);

// "  -1", "   0" or "   3": the step written with (I4).
void write_status_text(const WorkFile& work, int step);
// 1 or 2: a 4-byte integer.
void write_status_integer(const WorkFile& work, int step);

}  // namespace sheet::engine
