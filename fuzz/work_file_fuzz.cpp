// A whole work file held in memory, read as the field-map, diagram and export programs read it:
// status word, header, iteration state record and every block of its creator's plan.
#include <span>

#include "common/work_reader.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string message;
    (void)sheet::checkWorkBytes(std::as_bytes(std::span(data, size)), &message);
    return 0;
}
