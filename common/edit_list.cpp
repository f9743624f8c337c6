// Writing and reading records with a parsed edit list.
#include "common/edit_list.hpp"

#include <algorithm>
#include <cmath>

#include "common/edit_list_tree.hpp"
#include "common/number_edit.hpp"
#include "common/number_text.hpp"

namespace sheet::fmt {
namespace {

using detail::Kind;
using detail::Node;

const char* descriptor_name(Kind k) {
    switch (k) {
        case Kind::A:
            return "A";
        case Kind::I:
            return "I";
        case Kind::F:
            return "F";
        case Kind::E:
            return "E";
        case Kind::D:
            return "D";
        case Kind::G:
            return "G";
        case Kind::Z:
            return "Z";
        default:
            return "?";
    }
}

// Item numbers in the message count from 1, so index 0 shows as item 1.
[[noreturn]] void unsuitable(const Node& n, std::size_t item, const std::string& list) {
    throw std::invalid_argument("edit list " + list + ": item " + std::to_string(item + 1) +
                                " does not suit its descriptor " + descriptor_name(n.kind));
}

// One data item edited by its descriptor.
void edit_item(std::string& out, const Node& n, const Item& item, int scale, std::size_t index,
               const std::string& list) {
    const auto& v = item.value();
    // Texts suit only A and G; each branch returns or throws, so control never reaches the real
    // branch with a text or an integer.
    if (const auto* text = std::get_if<std::string>(&v)) {
        if (n.kind != Kind::A && n.kind != Kind::G) unsuitable(n, index, list);
        return detail::put_text(out, *text, n.width);
    }
    if (const auto* integer = std::get_if<std::int64_t>(&v)) {
        if (n.kind == Kind::I) return detail::put_integer(out, *integer, n.width, n.digits);
        if (n.kind == Kind::G) return detail::put_integer(out, *integer, n.width, -1);
        if (n.kind == Kind::Z) return detail::put_hex(out, *integer, n.width, n.digits);
        unsuitable(n, index, list);
    }
    // Only float and double remain here; a float is widened for F, E and D.
    bool single = std::holds_alternative<float>(v);
    double real = single ? static_cast<double>(std::get<float>(v)) : std::get<double>(v);
    switch (n.kind) {
        case Kind::F:
            return detail::put_fixed(out, real, n.width, n.digits, scale);
        case Kind::E:
            return detail::put_exponent(out, real, n.width, n.digits, n.exp_digits, scale, 'E');
        case Kind::D:
            return detail::put_exponent(out, real, n.width, n.digits, n.exp_digits, scale, 'D');
        case Kind::G:
            // G gets the float itself so put_general can use the precision of a single value.
            if (single) return detail::put_general(out, std::get<float>(v), n.width, n.digits, n.exp_digits, scale);
            return detail::put_general(out, real, n.width, n.digits, n.exp_digits, scale);
        default:
            unsuitable(n, index, list);
    }
}

// Reads the field of a data descriptor.
ReadValue read_field(const Node& n, std::string_view field, int scale) {
    ReadValue r;
    switch (n.kind) {
        case Kind::A:
            r.kind = ReadValue::Kind::Text;
            r.text = std::string(field);
            return r;
        case Kind::I:
        case Kind::Z: {
            std::optional<std::int64_t> v;
            if (n.kind == Kind::I) {
                v = parse_integer(field);
            } else if (auto hex = parse_hex(field)) {
                // Up to 8 digits fill a 4-byte integer, as READ into a default INTEGER does.
                v = *hex <= 0xFFFFFFFFu ? static_cast<std::int32_t>(static_cast<std::uint32_t>(*hex))
                                        : static_cast<std::int64_t>(*hex);
            }
            // Both a bad decimal and a bad hex field end here, naming the field and its
            // descriptor.
            if (!v) throw FormatReadError("bad integer '" + std::string(field) + "' for " + descriptor_name(n.kind));
            r.kind = ReadValue::Kind::Integer;
            r.integer = *v;
            return r;
        }
        default: {
            // F, E, D and G all read as reals; d and the current kP are passed on, and both the
            // double and the single value are kept.
            auto v = parse_real(field, n.digits, scale);
            if (!v) throw FormatReadError("bad real '" + std::string(field) + "' for " + descriptor_name(n.kind));
            r.kind = ReadValue::Kind::Real;
            r.real = v->real;
            r.real4 = v->real4;
            return r;
        }
    }
}

}  // namespace

std::string integer_edit(std::int64_t value, int w) {
    // Example: value -12345 with w 4 gives "-12345" of 6 characters, so "I6"; with w 8 it stays
    // "I8". A w below 1 counts as 1.
    const std::string digits = std::to_string(value);  // with its sign
    return "I" + std::to_string(std::max<std::size_t>(static_cast<std::size_t>(std::max(w, 1)), digits.size()));
}

std::string field(std::string_view text, std::size_t width) {
    // Example: field("abc", 5) gives "abc  ", field("abcdef", 3) gives "abc".
    std::string s(text.substr(0, std::min(width, text.size())));
    s.resize(width, ' ');
    return s;
}

// The list is parsed once here, and a bad list throws before an object exists; text_ is kept for
// error messages.
EditList::EditList(std::string_view text) : text_(text), root_(std::make_unique<Node>(detail::parse(text))) {}
EditList::~EditList() = default;
EditList::EditList(EditList&&) noexcept = default;
EditList& EditList::operator=(EditList&&) noexcept = default;
// The tree is copied node by node, since the owning pointer cannot be shared.
EditList::EditList(const EditList& o) : text_(o.text_), root_(std::make_unique<Node>(*o.root_)) {}
EditList& EditList::operator=(const EditList& o) {
    // Copies first and then move-assigns, so a failing copy leaves this list as it was.
    if (this != &o) *this = EditList(o);
    return *this;
}

std::string EditList::write(const Items& items) const {
    std::string out;
    write_to(out, items);
    return out;
}

// Walks the list: text and blanks go out as met, each data descriptor takes the next item. The
// output stops at the first data descriptor (or colon, or end of list) met with no item left.
// Blanks of nX are held back until more text follows on the record.
void EditList::write_to(std::string& out, const Items& items) const {
    detail::Cursor cursor(*root_);
    std::size_t next = 0;
    int scale = 0;
    std::size_t pending_blanks = 0;
    bool dollar = false;
    // Held nX blanks go out only before text or a value; a slash or the end of a record drops
    // them.
    auto flush_blanks = [&] {
        out.append(pending_blanks, ' ');
        pending_blanks = 0;
    };
    for (bool more = true; more;) {
        const Node* n = cursor.next();
        if (n == nullptr) {
            // Items left at the end of the list start a new record and resume at the reversion
            // point.
            if (next == items.size()) break;  // the end of the list ends the output
            // Without a data descriptor no pass would use an item, so reverting would loop for
            // ever.
            if (!root_->has_data)
                throw std::invalid_argument("edit list " + text_ + ": items left but no data descriptor");
            out += '\n';
            pending_blanks = 0;
            cursor.revert();
            continue;
        }
        switch (n->kind) {
            case Kind::Text:
                flush_blanks();
                out += n->text;
                break;
            case Kind::Blanks:
                pending_blanks += static_cast<std::size_t>(n->width);
                break;
            case Kind::Slash:
                // n/ ends n records at once and drops held blanks, as they would trail the record.
                out.append(static_cast<std::size_t>(n->repeat), '\n');
                pending_blanks = 0;
                break;
            case Kind::Dollar:
                dollar = true;
                break;
            case Kind::Colon:
                // A colon stops the output at once when no item is left, even before text that
                // follows it.
                more = next < items.size();
                break;
            case Kind::Scale:
                scale = n->width;
                break;
            default:
                // With no item left, a data descriptor ends the output: "(' S0=',1P,E13.6)" with
                // no items writes " S0=" and the final line end.
                more = next < items.size();
                if (!more) break;
                flush_blanks();
                edit_item(out, *n, items[next], scale, next, text_);
                ++next;
        }
    }
    // A '$' anywhere in the pass keeps the last record open, so the next write continues on the
    // same line.
    if (!dollar) out += '\n';
}

std::vector<ReadValue> EditList::read(std::string_view record) const {
    std::vector<ReadValue> values;
    detail::Cursor cursor(*root_);
    int scale = 0;
    std::size_t pos = 0;
    std::string_view line = record.substr(0, record.find('\n'));
    std::size_t line_start = 0;
    // Cuts a field of width columns from pos, padded with blanks where the line is short; pos
    // moves on even past the line's end.
    auto take = [&](std::size_t width) {
        std::string f(pos < line.size() ? line.substr(pos, width) : std::string_view());
        f.resize(width, ' ');
        pos += width;
        return f;
    };
    // One pass only: reaching the end of the list ends the read, with no reversion, and columns
    // beyond it are ignored.
    while (const Node* n = cursor.next()) {
        switch (n->kind) {
            case Kind::Text:
                pos += n->text.size();
                break;
            case Kind::Blanks:
                pos += static_cast<std::size_t>(n->width);
                break;
            case Kind::Slash:
                for (int i = 0; i < n->repeat; ++i) {
                    // Each slash steps past the '\n' that ends the current line; after the last
                    // line the line stays empty. Example: "12\n34" with one slash gives line "34"
                    // at start 3.
                    std::size_t end = line_start + line.size();
                    line_start = end < record.size() ? end + 1 : record.size();
                    line = record.substr(line_start);
                    line = line.substr(0, line.find('\n'));
                }
                pos = 0;
                break;
            case Kind::Scale:
                scale = n->width;
                break;
            case Kind::Dollar:
            case Kind::Colon:
                break;
            default: {
                // A descriptor without width (plain A) takes what is left of the line, or nothing
                // past its end.
                std::size_t width =
                    n->width >= 0 ? static_cast<std::size_t>(n->width) : (pos < line.size() ? line.size() - pos : 0);
                values.push_back(read_field(*n, take(width), scale));
            }
        }
    }
    return values;
}

std::string write(std::string_view list, const Items& items) { return EditList(list).write(items); }

std::vector<ReadValue> read(std::string_view list, std::string_view record) { return EditList(list).read(record); }

std::string write_free(const Items& items) {
    std::string out;
    bool previous_text = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& v = items[i].value();
        bool text = std::holds_alternative<std::string>(v);
        // A blank goes before the first item and between items, except between two texts: items
        // "a", "b", 3 give " ab", then a blank and 3 in 11 columns.
        if (i == 0 || !(text && previous_text)) out += ' ';
        previous_text = text;
        if (text) {
            out += std::get<std::string>(v);
        } else if (const auto* integer = std::get_if<std::int64_t>(&v)) {
            // An integer beyond 32 bits gets a 20-column field instead of 11.
            bool fits4 = *integer >= INT32_MIN && *integer <= INT32_MAX;
            detail::put_integer(out, *integer, fits4 ? 11 : 20, -1);
        } else if (const auto* single = std::get_if<float>(&v)) {
            detail::put_general(out, *single, 16, 9, 2, 1, 1);
        } else {
            detail::put_general(out, std::get<double>(v), 25, 17, 3, 1, 1);
        }
    }
    out += '\n';
    return out;
}

}  // namespace sheet::fmt
