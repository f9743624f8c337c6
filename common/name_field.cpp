/*
 * Turns a typed answer into a fixed-width, blank-padded name field and checks that it can reach
 * its file whole. IFIRST and ILAST give the 1-based positions, 0 for none, that name, SKIP_UP and
 * ADD_EXT build on. whole_name first extends the answer in a field wide enough to cut nothing and
 * checks that name against the limits of its NameUse, then returns the answer in a field of the
 * requested width. The case services fold only the ASCII letters.
 */
#include "common/name_field.hpp"

#include <algorithm>

#include "common/errors.hpp"
#include "common/text_input.hpp"

namespace sheet {

namespace {

constexpr char kBlank = ' ';

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the text holds a parent-directory group at 0-based index i.
bool parent_dir_at(std::string_view text, std::size_t i) {
    // The length test comes first, so the three character reads never pass the end of the text.
    return i + 3 <= text.size() && text[i] == '.' && text[i + 1] == '.' && (text[i + 2] == '\\' || text[i + 2] == '/');
}

}  // namespace

NameField::NameField(std::size_t width, std::string_view answer) : text_(width, kBlank) { assign(answer); }

void NameField::assign(std::string_view answer) {
    std::fill(text_.begin(), text_.end(), kBlank);
    std::copy_n(answer.begin(), std::min(answer.size(), text_.size()), text_.begin());
}

std::string NameField::name() const {
    const int f = IFIRST(text_);
    if (f == 0) return {};
    // The length is ILAST - f + 1: for "  ab " f is 3 and ILAST is 4, so substr(2, 2) gives "ab".
    return text_.substr(f - 1, ILAST(text_) - f + 1);
}

bool NameField::is_blank() const { return IFIRST(text_) == 0; }

int IFIRST(std::string_view text) {
    const auto p = text.find_first_not_of(kBlank);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int ILAST(std::string_view text) {
    const auto p = text.find_last_not_of(kBlank);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int SKIP_UP(std::string_view text) {
    int p = IFIRST(text);
    if (p == 0) return 0;
    while (parent_dir_at(text, static_cast<std::size_t>(p) - 1)) p += 3;
    return p;
}

void ADD_EXT(NameField& field, std::string_view extension, DotSearch search) {
    const std::string_view text = field;
    const int f = IFIRST(text);
    if (f == 0) return;
    const int l = ILAST(text);
    const int p = search == DotSearch::AfterParentDirs ? SKIP_UP(text) : f;
    // When the groups run to the end of the text, as in "..\", SKIP_UP returns a position past the
    // end and no dot is searched for.
    const bool has_dot = static_cast<std::size_t>(p) <= text.size() &&
                         text.find('.', static_cast<std::size_t>(p) - 1) != std::string_view::npos;
    // Left-justified before the extension is appended, so leading blanks never cost
    // characters of the extension when the name is close to the field width.
    std::string result(text.substr(f - 1, has_dot ? std::string_view::npos : l - f + 1));
    if (!has_dot) result += extension;
    field.assign(result);
}

namespace {

// The record store opens at most this many characters of a name.
constexpr std::size_t kStoreNameLength = 32;

// The name as ADD_EXT leaves it in a field wide enough to cut nothing.
std::string name_with_extension(std::string_view answer, const NameUse& use) {
    // The width is the answer plus the extension, so ADD_EXT cuts nothing and the check below sees
    // the full name.
    NameField wide(answer.size() + use.extension.size(), answer);
    ADD_EXT(wide, use.extension, use.search);
    return wide.name();
}

[[noreturn]] void refuse(std::string_view name, const std::string& why) {
    throw FatalError("<<<  The file name '" + shown_in_message(name) + "' " + why + "  >>>");
}

}  // namespace

NameUse text_file_name(std::size_t field, std::string_view extension) {
    // A text file is opened under the whole field, so the longest name equals the field width and
    // blanks are not cut.
    return {field, extension, field, false, DotSearch::AfterParentDirs};
}

NameUse store_file_name(std::size_t field, std::string_view extension, bool cut_at_blank, DotSearch search) {
    // The longest name is capped at 32 even for an 80-wide field.
    return {field, extension, std::min(field, kStoreNameLength), cut_at_blank, search};
}

NameField whole_name(std::string_view answer, const NameUse& use) {
    const std::string name = name_with_extension(answer, use);
    const std::string longest = std::to_string(use.longest);
    // ILAST beyond the field means that non-blank characters lie past the width, where assign
    // would drop them, for example a 33-character answer in a 32-wide field.
    if (static_cast<std::size_t>(ILAST(answer)) > use.field || name.size() > use.longest)
        refuse(name, "is longer than " + longest + " characters: it would be cut");
    // This tests the extended name, so a blank anywhere in it is refused.
    if (use.cut_at_blank && name.find(kBlank) != std::string::npos)
        refuse(name, "holds a blank: it would be cut there");
    // The returned field holds the answer as typed, without the extension; the extension served
    // only for the checks.
    return NameField(use.field, answer);
}

void UPCASE(NameField& field) { std::transform(field.data(), field.data() + field.width(), field.data(), upper); }

void LOWCASE(NameField& field) { std::transform(field.data(), field.data() + field.width(), field.data(), lower); }

std::string UPCASE(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), upper);
    return s;
}

std::string LOWCASE(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), lower);
    return s;
}

bool IS_TERMINAL(std::string_view field) {
    static constexpr std::string_view kUpper = "TERMINAL";
    static constexpr std::string_view kLower = "terminal";
    const int n = ILAST(field);
    // Only the non-blank part up to ILAST is compared. An all-blank field gives n = 0 and passes,
    // a leading or inner blank fails the letter test, and more than 8 characters fail here.
    if (n > static_cast<int>(kUpper.size())) return false;
    for (int i = 0; i < n; ++i) {
        if (field[i] != kUpper[i] && field[i] != kLower[i]) return false;
    }
    return true;
}

}  // namespace sheet
