// The header record and the iteration state record of a work file as the shared reader parses
// and checks them, given as text (the whole-file harness reaches them only through a file).
#include <string>

#include "common/work_header.hpp"
#include "common/work_reader.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = sheet::fuzz::bytes(data, size);
    sheet::fuzz::refuse_quietly([&] {
        const sheet::WorkHead head = sheet::parse_work_head(text, "fuzz.wkf");
        sheet::check_work_head(head, "fuzz.wkf");
        const sheet::WorkHeader header = sheet::parse_header(text);
        sheet::check_work_header(header, "fuzz.wkf");
        (void)sheet::source_mode(header);
        (void)sheet::dipole_cells(header);
    });
    sheet::fuzz::refuse_quietly([&] { (void)sheet::parse_iteration_state(text); });
    return 0;
}
