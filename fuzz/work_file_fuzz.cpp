// A whole work file, read as the field-map, diagram and export programs read it: status word,
// header, iteration state record and every block of its creator's plan.
//
// A work file is some hundred kilobytes of records at fixed places; the harness builds it from
// a small input so that the fuzzer works on what the reader interprets:
//   byte 0             the number of records after the iteration state record (0-63: enough
//                      for every plan of the smallest grids, and small enough to run fast)
//   bytes 1-4          the status word
//   up to a line end   the header text (records 2-3)
//   up to a line end   the iteration state text (records 4-5)
//   the rest           plane bytes, repeated over the records after record 5 (zeros when none)
#include <algorithm>
#include <span>
#include <vector>

#include "common/work_file.hpp"
#include "common/work_reader.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

constexpr std::size_t kRecord = sheet::kWorkRecordLength;

void place(std::vector<std::byte>& file, std::size_t offset, std::string_view text, std::size_t room) {
    const std::size_t n = std::min(text.size(), room);
    std::transform(text.begin(), text.begin() + static_cast<long>(n), file.begin() + static_cast<long>(offset),
                   [](char c) { return static_cast<std::byte>(c); });
}

std::vector<std::byte> build_file(std::string_view input) {
    if (input.size() < 5) return {};
    const std::size_t plane_records = static_cast<unsigned char>(input[0]) % 64;
    std::vector<std::byte> file((5 + plane_records) * kRecord, std::byte{0});
    place(file, 0, input.substr(1, 4), 4);
    const auto header = sheet::fuzz::split_first_line(input.substr(5));
    place(file, kRecord, header.head, 2 * kRecord);
    const auto state = sheet::fuzz::split_first_line(header.body);
    place(file, 3 * kRecord, state.head, 2 * kRecord);
    // The plane bytes once, then the filled part doubled until the planes are full.
    const std::size_t start = 5 * kRecord;
    const std::size_t room = plane_records * kRecord;
    const std::string_view planes = state.body;
    if (planes.empty() || room == 0) return file;
    place(file, start, planes, room);
    for (std::size_t filled = std::min(planes.size(), room); filled < room; filled *= 2) {
        const std::size_t n = std::min(filled, room - filled);
        std::copy_n(file.begin() + static_cast<long>(start), n, file.begin() + static_cast<long>(start + filled));
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::byte> file = build_file(sheet::fuzz::bytes(data, size));
    std::string message;
    (void)sheet::check_work_bytes(file, &message);
    return 0;
}
