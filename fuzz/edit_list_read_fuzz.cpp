// Fixed-format reads: the first line is an edit list, the rest one record (several lines when
// the list holds '/'). What is read is written back list-directed.
//
// The suite's edit lists are constants of the programs; only the records come from files. A
// fuzzed list may ask for a pass of 10^12 descriptors ("999(999(999(999I1)))") or of fields a
// billion columns wide, which any reader would take its time over, so lists whose one pass
// covers more than 65536 columns and descriptors are left out.
#include <string>

#include "common/edit_list.hpp"
#include "common/edit_list_tree.hpp"
#include "fuzz/fuzz_input.hpp"

namespace {

constexpr long kMaxPassWork = 1L << 16;

// The columns and descriptors of one pass through the list, counted up to just past the bound.
long pass_work(std::string_view list) {
    using namespace sheet::fmt::detail;
    const Node root = parse(list);
    Cursor cursor(root);
    long work = 0;
    while (const Node* n = cursor.next()) {
        work += 1 + std::max(n->width, 0) + static_cast<long>(n->text.size());
        if (n->kind == Kind::Slash) work += n->repeat;
        if (work > kMaxPassWork) break;
    }
    return work;
}

sheet::fmt::Items as_items(const std::vector<sheet::fmt::ReadValue>& values) {
    using sheet::fmt::ReadValue;
    sheet::fmt::Items items;
    for (const ReadValue& v : values) {
        switch (v.kind) {
            case ReadValue::Kind::Integer:
                items.emplace_back(static_cast<long long>(v.integer));
                break;
            case ReadValue::Kind::Real:
                items.emplace_back(v.real);
                break;
            case ReadValue::Kind::Text:
                items.emplace_back(v.text);
                break;
        }
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sheet::fuzz::HeadAndBody input = sheet::fuzz::split_first_line(sheet::fuzz::bytes(data, size));
    sheet::fuzz::refuse_quietly([&] {
        if (pass_work(input.head) > kMaxPassWork) return;
        const sheet::fmt::EditList edits(input.head);
        (void)sheet::fmt::write_free(as_items(edits.read(input.body)));
    });
    return 0;
}
