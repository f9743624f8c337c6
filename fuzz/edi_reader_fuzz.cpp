// The EDI reader of sheetinvert, fed any text: a file it cannot read is refused with EdiError,
// and every sample it returns can be turned into the grid's axes.
#include <sstream>
#include <string>

#include "fuzz/fuzz_input.hpp"
#include "sheetinvert/edi_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text{std::string(sheet::fuzz::bytes(data, size))};
    try {
        const sheet::inversion::EdiStation station = sheet::inversion::read_edi(text, "fuzz.edi");
        for (const sheet::inversion::EdiSample& s : station.samples) sheet::inversion::in_axes(s, 30.0);
    } catch (const sheet::inversion::EdiError&) {}
    return 0;
}
