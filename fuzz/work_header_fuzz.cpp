// The header record and the iteration state record of a work file, as the field-map and the
// diagram programs parse and check them. The input is the record's text.
#include <string>

#include "common/work_header.hpp"
#include "diagram/diagram_work_file.hpp"
#include "fieldmap/work_input.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = sheet::fuzz::bytes(data, size);
    sheet::fuzz::refuseQuietly([&] {
        const auto head = sheet::fieldmap::parseHeaderHead(text);
        sheet::fieldmap::checkGrid(head);
    });
    sheet::fuzz::refuseQuietly([&] { sheet::fieldmap::checkFullHeader(sheet::parseHeader(text)); });
    sheet::fuzz::refuseQuietly([&] {
        const auto a = sheet::diagram::parse_short_header(text);
        (void)sheet::diagram::header_note(a);
    });
    sheet::fuzz::refuseQuietly([&] { (void)sheet::parseIterationState(text); });
    return 0;
}
