// The header record and the iteration state record of a work file as the shared reader parses
// and checks them, given as text (the whole-file harness reaches them only through a file).
#include <string>

#include "common/work_header.hpp"
#include "common/work_reader.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = sheet::fuzz::bytes(data, size);
    sheet::fuzz::refuseQuietly([&] {
        const sheet::WorkHead head = sheet::parseWorkHead(text, "fuzz.wkf");
        sheet::checkWorkHead(head, "fuzz.wkf");
        const sheet::WorkHeader header = sheet::parseHeader(text);
        sheet::checkWorkHeader(header, "fuzz.wkf");
        (void)sheet::sourceMode(header);
        (void)sheet::dipoleCells(header);
    });
    sheet::fuzz::refuseQuietly([&] { (void)sheet::parseIterationState(text); });
    return 0;
}
