/*
 * Reads one group of a deck into variables the caller has registered. GroupInput collects Members
 * through chained member and within calls; each Member has an upper-cased name, a span over the
 * caller's variable or array, a text width, an array flag and a range for reals. read runs a
 * GroupParser, which skips lines to the group's start and then parses each assignment: it finds
 * the member by name, takes an optional subscript, and converts each value to the member's type,
 * writing it straight through the span. The spans point at the caller's variables, so these must
 * outlive the read; any error throws FatalError naming the group, the member and the input
 * position.
 */
#include "common/group_input.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <optional>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/number_text.hpp"

namespace sheet {
namespace {

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// One value as written: a text in apostrophes or quotes, or the plain text of a number.
struct Value {
    std::string text;
    // Set for a text in apostrophes or quotes: numeric members reject such a value even when its
    // text is a number, and text members accept nothing else.
    bool quoted = false;
};

// Reads one group from the lines of a TextInput.
class GroupParser {
public:
    GroupParser(const std::string& group, const std::vector<GroupInput::Member>& members, TextInput& in)
        : group_(group), members_(members), in_(in) {}

    // After find_start the position is just past the group name. Each pass skips separators, which
    // may read further lines, then ends at a slash or &END/$END, leaving the rest of that line
    // unread.
    void run() {
        find_start();
        for (;;) {
            skip_separators();
            // skip_separators returns only with the position inside the line, so this index is in
            // range.
            char c = line_[pos_];
            if (c == '/') return;
            if (c == '&' || c == '$') {
                ++pos_;
                if (upper(name()) == "END") return;
                // '&' or '$' followed by any name but END, another group's start included, is an
                // error inside a group.
                fail(nullptr, std::string("'") + c + "END' expected");
            }
            // Anything that cannot start a member name, such as a stray number, ends the program;
            // the message shows up to ten characters from the position.
            if (!is_letter(c)) fail(nullptr, "a member name expected at '" + line_.substr(pos_, 10) + "'");
            assignment();
        }
    }

private:
    const std::string& group_;
    const std::vector<GroupInput::Member>& members_;
    TextInput& in_;
    std::string line_;
    std::size_t pos_ = 0;

    // member is null for errors that belong to no member, giving "Group NAME: what (where)".
    [[noreturn]] void fail(const GroupInput::Member* member, const std::string& what) const {
        std::string who = "Group " + group_ + (member ? ", member " + member->name : std::string());
        throw FatalError("<<<  " + who + ": " + what + " (" + in_.where() + ")  >>>");
    }

    bool at_end() const { return pos_ >= line_.size(); }

    void next_line(const GroupInput::Member* member) {
        auto line = in_.next_line();
        // Inside a group the input must go on until the group is closed, so running out of lines
        // here is always an error.
        if (!line) fail(member, "end of input before &END");
        line_ = *line;
        pos_ = 0;
    }

    // Skips lines up to the one that starts the group; the assignments may follow on it.
    void find_start() {
        for (;;) {
            auto line = in_.next_line();
            if (!line) throw FatalError("<<<  Group " + group_ + " not found: end of input (" + in_.where() + ")  >>>");
            line_ = *line;
            pos_ = 0;
            while (!at_end() && is_blank(line_[pos_])) ++pos_;
            if (at_end() || (line_[pos_] != '&' && line_[pos_] != '$')) continue;
            ++pos_;
            if (upper(name()) != group_) continue;
            // A name followed directly by another character, as in "&GEN=1", does not start the
            // group; that line is skipped and the search goes on.
            if (at_end() || is_blank(line_[pos_]) || line_[pos_] == ',') return;
        }
    }

    // Letters, digits and underscores from the position on; empty when the character there is none
    // of these, so a lone "&" is no END.
    std::string name() {
        std::size_t start = pos_;
        while (!at_end() && is_name_char(line_[pos_])) ++pos_;
        return line_.substr(start, pos_ - start);
    }

    void skip_blanks() {
        while (!at_end() && is_blank(line_[pos_])) ++pos_;
    }

    // Blanks, commas, comments and line ends between assignments; stops at the next character.
    void skip_separators() {
        for (;;) {
            while (!at_end() && (is_blank(line_[pos_]) || line_[pos_] == ',')) ++pos_;
            if (!at_end() && line_[pos_] != '!') return;
            next_line(nullptr);
        }
    }

    // The deck's name was upper-cased by the caller, as each Member's name was by add; with two
    // members of one name the first is found.
    const GroupInput::Member& find(const std::string& name) const {
        for (const auto& m : members_)
            if (m.name == name) return m;
        fail(nullptr, "unknown member " + shown_in_message(name));
    }

    static std::size_t extent(const GroupInput::Member& m) {
        // A scalar member is a span of one element, so its extent is 1.
        return std::visit([](const auto& span) { return span.size(); }, m.storage);
    }

    void assignment() {
        const GroupInput::Member& member = find(upper(name()));
        std::size_t index = 0;
        skip_blanks();
        if (!at_end() && line_[pos_] == '(') {
            ++pos_;
            std::size_t start = pos_;
            while (!at_end() && line_[pos_] != ')') ++pos_;
            if (at_end()) fail(&member, "')' expected");
            std::string subscript = line_.substr(start, pos_ - start);
            ++pos_;
            auto k = fmt::parse_integer(subscript);
            if (!member.array) fail(&member, "a subscript on a member that is not an array");
            // The member must be an array and the subscript must be an integer; a blank subscript
            // "( )" is rejected here.
            if (!k || subscript.find_first_not_of(" ") == std::string::npos)
                fail(&member, "bad subscript (" + subscript + ")");
            if (*k < 1 || *k > static_cast<std::int64_t>(extent(member)))
                fail(&member, "subscript " + std::to_string(*k) + " out of range 1.." + std::to_string(extent(member)));
            // Subscripts count from 1: "XPNT(2)=3*7.5" starts at index 1 and fills elements 2 to
            // 4.
            index = static_cast<std::size_t>(*k - 1);
            skip_blanks();
        }
        if (at_end() || line_[pos_] != '=') fail(&member, "'=' expected");
        ++pos_;
        values(member, index);
    }

    // The values of one member, up to the next member name or the end of the group.
    void values(const GroupInput::Member& member, std::size_t index) {
        // Values may go on over line ends and comments. The loop stops without consuming a slash,
        // '&', '$' or a letter, the start of the next member name, so run sees it next; an
        // unquoted text would therefore be taken as a member name.
        bool after_value = false;  // a value was read and no comma has followed it yet
        for (;;) {
            skip_blanks();
            if (at_end() || line_[pos_] == '!') {
                next_line(&member);
                continue;
            }
            char c = line_[pos_];
            if (c == ',') {
                // The element left out still uses a place: the index advances and counts against
                // the extent.
                if (!after_value) skip_element(member, index);  // ",,": an element left unchanged
                after_value = false;
                ++pos_;
                continue;
            }
            if (c == '/' || c == '&' || c == '$' || is_letter(c)) return;
            std::size_t repeat = repeat_count(member);
            std::optional<Value> v = value(member);
            // "3*7.5" stores 7.5 three times; "3*" with no value skips three elements. store
            // checks each index, so the element past the end fails.
            for (std::size_t r = 0; r < repeat; ++r) {
                if (v)
                    store(member, index, *v);
                else
                    skip_element(member, index);
                ++index;
            }
            after_value = true;
        }
    }

    void skip_element(const GroupInput::Member& member, std::size_t& index) {
        // Skipping past the last element is an error just as storing there is.
        if (index >= extent(member)) too_many(member);
        ++index;
    }

    [[noreturn]] void too_many(const GroupInput::Member& member) const {
        fail(&member, member.array ? "more values than its " + std::to_string(extent(member)) + " elements"
                                   : "more than one value");
    }

    // The r of "r*value" (1 without a repeat count).
    std::size_t repeat_count(const GroupInput::Member& member) {
        std::size_t p = pos_;
        while (p < line_.size() && is_digit(line_[p])) ++p;
        // Only digits directly followed by '*' form a repeat count: "3 *5" and "-3*5" do not, and
        // "0*5" fails.
        if (p == pos_ || p >= line_.size() || line_[p] != '*') return 1;
        auto r = fmt::parse_integer(std::string_view(line_).substr(pos_, p - pos_));
        if (!r || *r < 1) fail(&member, "bad repeat count");
        pos_ = p + 1;
        // A count larger than the member's extent fails at once, whatever the starting index.
        if (static_cast<std::size_t>(*r) > extent(member)) too_many(member);
        return static_cast<std::size_t>(*r);
    }

    // The value at the current position; nothing after "r*" without a value.
    std::optional<Value> value(const GroupInput::Member& member) {
        // Nothing follows "r*" when a blank, a comma or the line end comes next.
        if (at_end() || is_blank(line_[pos_]) || line_[pos_] == ',') return std::nullopt;
        char quote = line_[pos_];
        if (quote == '\'' || quote == '"') {
            Value v{{}, true};
            for (++pos_;; ++pos_) {
                if (at_end()) fail(&member, "text without its closing " + std::string(1, quote));
                if (line_[pos_] == quote) {
                    // A doubled quote inside the text stands for one quote character; a text
                    // cannot go on to the next line.
                    if (pos_ + 1 < line_.size() && line_[pos_ + 1] == quote)
                        ++pos_;
                    else
                        break;
                }
                v.text += line_[pos_];
            }
            ++pos_;
            return v;
        }
        std::size_t start = pos_;
        // A plain value ends at a blank, comma, slash, '!', '&' or '$', so "DX=1.5/" stores 1.5
        // and then ends the group.
        while (!at_end() && !is_blank(line_[pos_]) && line_[pos_] != ',' && line_[pos_] != '/' && line_[pos_] != '!' &&
               line_[pos_] != '&' && line_[pos_] != '$')
            ++pos_;
        return Value{line_.substr(start, pos_ - start), false};
    }

    void store(const GroupInput::Member& member, std::size_t index, const Value& v) {
        if (index >= extent(member)) too_many(member);
        // The span's element type picks the assign overload; the span is a view, so writing to
        // span[index] changes the caller's variable.
        std::visit([&](auto span) { assign(member, span[index], v); }, member.storage);
    }

    void assign(const GroupInput::Member& member, std::string& target, const Value& v) {
        if (!v.quoted) fail(&member, "a text in apostrophes expected, found " + v.text);
        target = fmt::field(v.text, member.width);
    }
    void assign(const GroupInput::Member& member, int& target, const Value& v) {
        // Only a sign and digits are allowed, so "1.0" or "1E3" is a bad value for an integer
        // member.
        auto i = v.quoted || v.text.find_first_not_of("+-0123456789") != std::string::npos ? std::nullopt
                                                                                           : fmt::parse_integer(v.text);
        if (!i || *i < INT_MIN || *i > INT_MAX) fail(&member, "bad integer value " + shown(v));
        target = static_cast<int>(*i);
    }
    void assign(const GroupInput::Member& member, float& target, const Value& v) {
        // Range checks are made on the value after rounding to the member's type; only reals are
        // checked against lo and hi.
        target = checked(member, v, real(member, v).real4);
    }
    void assign(const GroupInput::Member& member, double& target, const Value& v) {
        target = checked(member, v, real(member, v).real);
    }

    fmt::RealText real(const GroupInput::Member& member, const Value& v) const {
        auto r = v.quoted ? std::nullopt : fmt::parse_real(v.text);
        if (!r) fail(&member, "bad real value " + shown(v));
        return *r;
    }

    // The value as its member holds it: finite (1E39 overflows a single-precision member) and
    // within the member's range.
    template <class T>
    T checked(const GroupInput::Member& member, const Value& v, T value) const {
        // The finiteness test comes first, so "1E39" given to a float member gets its own message.
        if (!std::isfinite(value)) fail(&member, shown(v) + " is too large for a real value");
        if (value < member.lo || value > member.hi)
            fail(&member,
                 shown(v) + " lies outside " + fmt::short_real(member.lo) + " .. " + fmt::short_real(member.hi));
        return value;
    }

    static std::string shown(const Value& v) {
        const std::string text = shown_in_message(v.text);
        // Quoted values are shown in apostrophes so the message tells a text from a number.
        return v.quoted ? "'" + text + "'" : text;
    }
};

}  // namespace

// Upper case here and in add lets any case in the deck match.
GroupInput::GroupInput(std::string name) : name_(upper(name)) {}

GroupInput& GroupInput::add(std::string name, decltype(Member::storage) storage, bool array, std::size_t width) {
    // Returning *this lets registrations chain, as in member(...).within(...).
    members_.push_back({upper(name), storage, width, array});
    return *this;
}

// Must follow a member call: it sets the range of the member added last.
GroupInput& GroupInput::within(double lo, double hi) {
    members_.back().lo = lo;
    members_.back().hi = hi;
    return *this;
}

GroupInput& GroupInput::member(std::string name, int& value) {
    // A scalar is a span of one element with array false, which makes a subscript an error and
    // gives the "more than one value" message.
    return add(std::move(name), std::span<int>(&value, 1), false);
}
GroupInput& GroupInput::member(std::string name, float& value) {
    return add(std::move(name), std::span<float>(&value, 1), false);
}
GroupInput& GroupInput::member(std::string name, double& value) {
    return add(std::move(name), std::span<double>(&value, 1), false);
}
GroupInput& GroupInput::member(std::string name, std::string& text, std::size_t width) {
    return add(std::move(name), std::span<std::string>(&text, 1), false, width);
}
GroupInput& GroupInput::member(std::string name, std::span<int> values) { return add(std::move(name), values, true); }
GroupInput& GroupInput::member(std::string name, std::span<float> values) { return add(std::move(name), values, true); }
GroupInput& GroupInput::member(std::string name, std::span<double> values) {
    return add(std::move(name), values, true);
}
GroupInput& GroupInput::member(std::string name, std::span<std::string> texts, std::size_t width) {
    return add(std::move(name), texts, true, width);
}

// read is const: the parser writes only through the members' spans, and a new parser is made for
// each call.
void GroupInput::read(TextInput& in) const { GroupParser(name_, members_, in).run(); }

}  // namespace sheet
