// The command line of sheetbatch: the words (separated by NUL bytes) parsed into the sweep's
// options, and the place of each output it names classified as a sweep would before its first
// period (without writing anything).
#include <string>
#include <vector>

#include "batch/sweep_options.hpp"
#include "common/output_file.hpp"
#include "fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    std::string_view rest = sheet::fuzz::bytes(data, size);
    for (std::size_t end; (end = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
        words.emplace_back(rest.substr(0, end));
    }
    words.emplace_back(rest);
    try {
        const sheet::CommandLine line = sheet::parse_command_line(words, sheet::batch::sweep_option_specs());
        const sheet::batch::SweepOptions options = sheet::batch::sweep_options(line);
        for (const auto& place : {options.table_file, options.edi_folder}) {
            if (!place) continue;
            try {
                sheet::output_kind(*place);
                (void)sheet::same_place(*place, "response.dat");
            } catch (const std::runtime_error&) {}
        }
    } catch (const sheet::UsageError&) {}
    return 0;
}
