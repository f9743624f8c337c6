// Fixed-format reads: the first line is an edit list, the rest one record (several lines when
// the list holds '/'). What is read is written back through the same list.
#include <string>

#include "common/edit_list.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

sheet::fmt::Items asItems(const std::vector<sheet::fmt::ReadValue>& values) {
    using sheet::fmt::ReadValue;
    sheet::fmt::Items items;
    for (const ReadValue& v : values) {
        switch (v.kind) {
            case ReadValue::Kind::Integer: items.emplace_back(static_cast<long long>(v.integer)); break;
            case ReadValue::Kind::Real: items.emplace_back(v.real); break;
            case ReadValue::Kind::Text: items.emplace_back(v.text); break;
        }
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sheet::fuzz::HeadAndBody input = sheet::fuzz::splitFirstLine(sheet::fuzz::bytes(data, size));
    sheet::fuzz::refuseQuietly([&] {
        const sheet::fmt::EditList edits(input.head);
        const auto values = edits.read(input.body);
        (void)edits.write(asItems(values));
    });
    return 0;
}
