// What one period of a sweep hands back when it ran away from the driver (in a job process or
// on another MPI rank): its screen text, how it ended, its full-precision result and, from
// another machine, the files it leaves. Encoded as bytes to cross a process or a network.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/period_result.hpp"

namespace sheet::batch {

enum class PeriodEnd {
    Done,      // the period ran to its end
    Fatal,     // a step ended the program: `message` and `status` as FatalError carries them
    Internal,  // an unexpected failure inside the program: `message` is its reason
};

// A file a period keeps (until the sweep commits it), carried as data.
struct CarriedFile {
    std::string name;
    std::string bytes;
};

struct PeriodOutcome {
    int period = 0;      // its place in the list, from 1
    std::string screen;  // everything its steps wrote to the screen
    PeriodEnd end = PeriodEnd::Done;
    std::string message;  // for Fatal and Internal
    int status = 0;       // for Fatal
    std::optional<PeriodResult> result;
    std::vector<CarriedFile> files;
};

std::string encode(const PeriodOutcome& outcome);

// The outcome encoded in `bytes`. Throws std::runtime_error when the bytes are cut short or
// do not hold an outcome.
PeriodOutcome decode_outcome(std::string_view bytes);

}  // namespace sheet::batch
