#include "engine/run/status_word.hpp"

#include "common/errors.hpp"
#include "common/work_file.hpp"

namespace sheet::engine {

namespace {

void require(SheetRun& run, int status) {
    if (status != RecordStore::kOk)
        throw FatalError("<<<  Cannot write the status word of " + run.workFileName + "  >>>");
}

}  // namespace

void write_status_text(SheetRun& run, int step) { require(run, writeStatusText(run.work(), step)); }

void write_status_integer(SheetRun& run, int step) { require(run, writeStatusInteger(run.work(), step)); }

}  // namespace sheet::engine
