// Lexer and parser of edit lists, and the cursor that walks the parsed tree.
#include <cctype>
#include <stdexcept>

#include "common/edit_list_tree.hpp"

namespace sheet::fmt::detail {
namespace {

// A recursive-descent parser over the list text; pos_ is its only state, and every error reports
// it.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    Node parse_list() {
        expect('(');
        Node root = parse_items();
        expect(')');
        skip_blanks();
        if (pos_ != s_.size()) fail("text after the closing parenthesis");
        // Reversion resumes at the last group of the outer level, or at item 0 when there is none:
        // in "(A,2(I3),F5.1,3(E9.2))" it is 3.
        root.reversion_index = 0;
        for (std::size_t i = 0; i < root.items.size(); ++i)
            if (root.items[i].kind == Kind::Group) root.reversion_index = i;
        return root;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;

    [[noreturn]] void fail(const std::string& what) const {
        // The message repeats the list and puts a caret under the failing column, counted from 1.
        throw std::invalid_argument("edit list: " + what + " at position " + std::to_string(pos_ + 1) + "\n  " +
                                    std::string(s_) + "\n  " + std::string(pos_, ' ') + "^");
    }

    void skip_blanks() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }
    char peek() {
        skip_blanks();
        // Blanks are skipped and letters upper-cased, so "1p e13.6" parses like "1PE13.6"; text in
        // quotes is read raw and keeps its case.
        return pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_]))) : '\0';
    }
    void expect(char c) {
        if (peek() != c) fail(std::string("'") + c + "' expected");
        ++pos_;
    }
    bool is_digit() { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }

    // An unsigned number (blanks inside it are insignificant, as everywhere in a list).
    int number() {
        if (!is_digit()) fail("number expected");
        long v = 0;
        while (is_digit()) {
            v = v * 10 + (s_[pos_++] - '0');
            // The cap keeps every count and width well inside int.
            if (v > 1'000'000) fail("number too large");
        }
        return static_cast<int>(v);
    }

    // The items of a group up to its closing parenthesis (not consumed).
    Node parse_items() {
        Node group;
        bool need_separator = false;
        // A comma is required between items, except around /, : and $ and after kP; "I3I4" fails
        // with the caret moved back to I4.
        while (peek() != ')') {
            if (peek() == '\0') fail("')' expected");
            if (peek() == ',') {
                ++pos_;
                need_separator = false;
                continue;
            }
            std::size_t start = pos_;
            Node item = parse_item();
            // Commas may be left out around / : $ and after kP (1PE13.6).
            bool self_separating = item.kind == Kind::Slash || item.kind == Kind::Colon || item.kind == Kind::Dollar;
            if (need_separator && !self_separating) {
                pos_ = start;
                fail("',' expected");
            }
            need_separator = !(self_separating || item.kind == Kind::Scale);
            // has_data spreads up from nested groups so the root knows whether any pass can use an
            // item.
            group.has_data = group.has_data || is_data(item.kind) || item.has_data;
            group.items.push_back(std::move(item));
        }
        return group;
    }

    Node parse_item() {
        char c = peek();
        if (c == '\'' || c == '"') return parse_text(c);
        if (c == ':') return simple(Kind::Colon);
        if (c == '$') return simple(Kind::Dollar);
        if (c == '/') return simple(Kind::Slash);
        bool negative = false;
        // A sign is allowed only for a scale factor, as in -2P.
        if (c == '-' || c == '+') {
            negative = c == '-';
            ++pos_;
            if (!is_digit()) fail("number expected");
        }
        int count = -1;
        if (is_digit()) count = number();
        c = peek();
        // P is checked before the zero test, so 0P is a valid scale while 0X or 0I3 is refused.
        if (c == 'P') {
            if (count < 0) fail("scale factor expected before P");
            ++pos_;
            Node n;
            n.kind = Kind::Scale;
            n.width = negative ? -count : count;
            return n;
        }
        if (negative) fail("P expected after a signed number");
        if (count == 0) fail("repeat count must be positive");
        if (c == '(') {
            ++pos_;
            Node group = parse_items();
            expect(')');
            // Without a count a group, slash, nX or descriptor counts once.
            group.repeat = count < 0 ? 1 : count;
            return group;
        }
        if (c == '/') {
            Node n = simple(Kind::Slash);
            n.repeat = count < 0 ? 1 : count;
            return n;
        }
        if (c == 'X') {
            ++pos_;
            Node n;
            n.kind = Kind::Blanks;
            n.width = count < 0 ? 1 : count;
            return n;
        }
        Node n = parse_data_descriptor(c);
        n.repeat = count < 0 ? 1 : count;
        return n;
    }

    Node simple(Kind kind) {
        ++pos_;
        Node n;
        n.kind = kind;
        return n;
    }

    Node parse_text(char quote) {
        ++pos_;
        Node n;
        n.kind = Kind::Text;
        for (;;) {
            if (pos_ >= s_.size()) fail("unterminated text");
            char ch = s_[pos_++];
            if (ch == quote) {
                // A doubled quote stands for one: 'it''s' gives it's.
                if (pos_ < s_.size() && s_[pos_] == quote) {
                    n.text += quote;
                    ++pos_;
                    continue;
                }
                return n;
            }
            n.text += ch;
        }
    }

    Node parse_data_descriptor(char c) {
        Node n;
        switch (c) {
            case 'A':
                n.kind = Kind::A;
                break;
            case 'I':
                n.kind = Kind::I;
                break;
            case 'F':
                n.kind = Kind::F;
                break;
            case 'E':
                n.kind = Kind::E;
                break;
            case 'D':
                n.kind = Kind::D;
                break;
            case 'G':
                n.kind = Kind::G;
                break;
            case 'Z':
                n.kind = Kind::Z;
                break;
            default:
                fail("unknown edit descriptor");
        }
        ++pos_;
        // A may leave out its width; every other data descriptor needs a positive w, and F, E, D
        // and G also need .d.
        if (n.kind == Kind::A) {
            if (is_digit()) n.width = positive();
            return n;
        }
        n.width = positive();
        bool needs_digits = n.kind == Kind::F || n.kind == Kind::E || n.kind == Kind::D || n.kind == Kind::G;
        if (peek() == '.') {
            ++pos_;
            n.digits = number();
        } else if (needs_digits) {
            fail("'.d' expected");
        }
        // Only E and G take an exponent width, as in E12.4E3.
        if ((n.kind == Kind::E || n.kind == Kind::G) && peek() == 'E') {
            ++pos_;
            n.exp_digits = positive();
        }
        return n;
    }

    int positive() {
        int v = number();
        if (v == 0) fail("width must be positive");
        return v;
    }
};

}  // namespace

Node parse(std::string_view list) { return Parser(list).parse_list(); }

Cursor::Cursor(const Node& root) : root_(root) { stack_.push_back({&root_, 0, 0}); }

const Node* Cursor::next() {
    // Copies of a repeated data descriptor are handed out before the walk moves on: 23E12.5 yields
    // the same node 23 times.
    if (copies_left_ > 0) {
        --copies_left_;
        return repeating_;
    }
    while (!stack_.empty()) {
        Frame& f = stack_.back();
        // At a group's end another pass starts while passes remain; otherwise the frame is popped
        // and its parent goes on.
        if (f.index == f.group->items.size()) {
            if (f.passes_left > 0) {
                --f.passes_left;
                f.index = 0;
            } else {
                stack_.pop_back();
            }
            continue;
        }
        const Node& n = f.group->items[f.index++];
        if (n.kind == Kind::Group) {
            // A group is entered with repeat-1 passes left, so 3(I2) yields I2 three times.
            stack_.push_back({&n, 0, n.repeat - 1});
            continue;
        }
        // Slash counts are not expanded here; write and read use n->repeat themselves.
        if (is_data(n.kind) && n.repeat > 1) {
            repeating_ = &n;
            copies_left_ = n.repeat - 1;
        }
        return &n;
    }
    return nullptr;
}

void Cursor::revert() {
    // Pending copies and open groups are dropped; the root frame resumes at its reversion index
    // with no further passes, and a group found there is entered again with its own repeat count.
    stack_.clear();
    copies_left_ = 0;
    std::size_t at = root_.reversion_index;
    stack_.push_back({&root_, at, 0});
}

}  // namespace sheet::fmt::detail
