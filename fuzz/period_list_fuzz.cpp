// The period list of a sweep.
#include <sstream>
#include <string>

#include "batch/period_list.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text{std::string(sheet::fuzz::bytes(data, size))};
    // The parsed list is discarded; what matters is only whether reading throws, and what it
    // throws.
    sheet::fuzz::refuse_quietly([&] { sheet::batch::read_period_list(text); });
    return 0;
}
