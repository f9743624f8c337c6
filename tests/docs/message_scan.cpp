/*
 * Finds the user-facing message texts in the C++ sources of the programs and tells whether a
 * message appears in a program's output. A lexer turns each source into text, name and mark
 * tokens, dropping comments, preprocessor lines, character literals and numbers. The tokens are
 * cut into statements at top-level semicolons and braces. A statement's texts are kept when one of
 * them is framed by <<< or >>>, when it lies in a namespace named message, or when it calls one of
 * the file's ending functions. ending_calls must be run on the same source first to give
 * messages_in_source that set. Kept texts become MessageLine pieces, which shown_in matches
 * against output lines.
 */
#include "message_scan.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

namespace sheet::testing {

namespace {

namespace fs = std::filesystem;

// joined is set only on a text whose previous token was also a text. Spaces, newlines, comments
// and preprocessor lines between them do not break the join, since they emit no token.
struct Token {
    enum Kind { Text, Name, Mark } kind;
    std::string value;  // the unescaped text, the name, or the mark character
    int line = 0;
    bool joined = false;  // a text directly after another text ("a" "b")
};

char unescape(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case '0':
            return '\0';
        default:
            return c;
    }
}

// The tokens of a C++ source without comments, character literals and preprocessor lines.
class Lexer {
public:
    explicit Lexer(std::string_view source) : s_(source) {}

    std::vector<Token> tokens() {
        std::vector<Token> out;
        bool last_was_text = false;
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '\n') {
                ++line_;
                ++p_;
                line_start_ = true;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++p_;
                continue;
            }
            // A '#' starts a directive only as the first non-space character of a line;
            // line_start_ is cleared by every other token.
            if (line_start_ && c == '#') {
                skip_line();
                continue;
            }
            line_start_ = false;
            if (starts("//")) {
                skip_line();
                continue;
            }
            if (starts("/*")) {
                skip_block_comment();
                continue;
            }
            // Raw strings are tested before names, because the leading R would otherwise be read
            // as a name.
            if (c == '"' || starts("R\"")) {
                const int at = line_;
                Token t{Token::Text, c == '"' ? text() : raw_text(), at, last_was_text};
                out.push_back(std::move(t));
                last_was_text = true;
                continue;
            }
            // Any token other than a text breaks the join, so "a" x "b" leaves "b" unjoined.
            last_was_text = false;
            if (c == '\'') {
                character_literal();
                continue;
            }
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                std::size_t start = p_;
                while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_')) ++p_;
                out.push_back({Token::Name, std::string(s_.substr(start, p_ - start)), line_});
                continue;
            }
            // Numbers give no token; '.' and the digit separator are consumed so that 1'000 is not
            // mistaken for a character literal.
            if (std::isdigit(static_cast<unsigned char>(c))) {
                while (p_ < s_.size() &&
                       (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '.' || s_[p_] == '\''))
                    ++p_;
                continue;
            }
            // Every other character is a one-character mark, so "::" gives two ":" marks.
            out.push_back({Token::Mark, std::string(1, c), line_});
            ++p_;
        }
        return out;
    }

private:
    std::string_view s_;
    std::size_t p_ = 0;
    int line_ = 1;
    bool line_start_ = true;

    bool starts(std::string_view what) const { return s_.substr(p_, what.size()) == what; }

    // Stops before the newline so that tokens() counts it and sets line_start_; a
    // backslash-newline continues the line and still counts toward line_.
    void skip_line() {
        while (p_ < s_.size() && s_[p_] != '\n') {
            if (s_[p_] == '\\' && p_ + 1 < s_.size() && s_[p_ + 1] == '\n') {
                ++line_;
                ++p_;
            }
            ++p_;
        }
    }

    // An unterminated comment runs to the end of the source.
    void skip_block_comment() {
        const std::size_t end = s_.find("*/", p_ + 2);
        const std::size_t stop = end == std::string_view::npos ? s_.size() : end + 2;
        line_ += static_cast<int>(
            std::count(s_.begin() + static_cast<long>(p_), s_.begin() + static_cast<long>(stop), '\n'));
        p_ = stop;
    }

    // Called with p_ on the opening quote; an escape consumes two characters, so \" does not end
    // the text.
    std::string text() {
        std::string value;
        ++p_;
        while (p_ < s_.size() && s_[p_] != '"') {
            if (s_[p_] == '\\' && p_ + 1 < s_.size()) {
                value += unescape(s_[p_ + 1]);
                p_ += 2;
            } else {
                value += s_[p_++];
            }
        }
        ++p_;
        return value;
    }

    // Called with p_ on the R. The delimiter between the quote and '(' builds the closing
    // sequence: for R"x(a)x" it is )x" and the value is a. A missing '(' or closing sequence
    // clamps to the end of the source.
    std::string raw_text() {
        p_ += 2;
        const std::size_t open = std::min(s_.find('(', p_), s_.size());
        std::string close(1, ')');
        close.append(s_.substr(p_, open - p_));
        close.push_back('"');
        const std::size_t end = std::min(s_.find(close, open), s_.size());
        std::string value(s_.substr(std::min(open + 1, end), end - std::min(open + 1, end)));
        line_ += static_cast<int>(std::count(value.begin(), value.end(), '\n'));
        p_ = std::min(end + close.size(), s_.size());
        return value;
    }

    // Skipping backslash pairs lets a literal such as a quoted escaped apostrophe end at its real
    // closing apostrophe.
    void character_literal() {
        ++p_;
        while (p_ < s_.size() && s_[p_] != '\'') p_ += s_[p_] == '\\' ? 2 : 1;
        ++p_;
    }
};

// The quoted texts of an edit list such as "(2/,' <<<  Step Number Error  >>>')".
bool is_edit_list(const std::string& text) { return text.size() > 1 && text.front() == '(' && text.back() == ')'; }

// Two apostrophes in a row stand for one, and an unclosed quote takes the rest of the list. "(2/,'
// <<<  Step Number Error  >>>')" gives the single text " <<<  Step Number Error  >>>".
std::vector<std::string> quoted_texts(const std::string& list) {
    std::vector<std::string> texts;
    for (std::size_t p = 0; p < list.size(); ++p) {
        if (list[p] != '\'') continue;
        std::string text;
        for (++p; p < list.size(); ++p) {
            if (list[p] == '\'' && p + 1 < list.size() && list[p + 1] == '\'') {
                text += '\'';
                ++p;
            } else if (list[p] == '\'') {
                break;
            } else {
                text += list[p];
            }
        }
        texts.push_back(text);
    }
    return texts;
}

bool framed(const std::string& text) {
    return text.find("<<<") != std::string::npos || text.find(">>>") != std::string::npos;
}

bool has_word(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Only spaces are trimmed; tabs stay.
std::string trimmed(const std::string& text, bool front, bool back) {
    std::size_t first = 0, last = text.size();
    if (front)
        while (first < last && text[first] == ' ') ++first;
    if (back)
        while (last > first && text[last - 1] == ' ') --last;
    return text.substr(first, last - first);
}

// The index of the mark that closes the one at `open` ("(" or "{").
std::size_t closing(const std::vector<Token>& tokens, std::size_t open) {
    // Only marks of the same bracket kind are counted. If the bracket never closes, tokens.size()
    // is returned.
    const std::string in = tokens[open].value, out = in == "(" ? ")" : "}";
    int depth = 0;
    for (std::size_t k = open; k < tokens.size(); ++k) {
        if (tokens[k].kind != Token::Mark) continue;
        if (tokens[k].value == in) ++depth;
        if (tokens[k].value == out && --depth == 0) return k;
    }
    return tokens.size();
}

// The functions defined [[noreturn]] whose body throws FatalError.
std::set<std::string> noreturn_names(const std::vector<Token>& tokens) {
    // FatalError itself is in the set, so a statement naming it is wanted like a call to an ending
    // function.
    std::set<std::string> names{"FatalError"};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Name || tokens[i].value != "noreturn") continue;
        // From the noreturn attribute, this finds the first '(' that follows a name (the
        // function's parameters), or stops at ';'.
        std::size_t k = i + 1;
        while (k < tokens.size() && !(tokens[k].value == "(" && tokens[k - 1].kind == Token::Name) &&
               tokens[k].value != ";")
            ++k;
        if (k >= tokens.size() || tokens[k].value != "(") continue;
        const std::string name = tokens[k - 1].value;
        // Names after the parameter list, such as const or noexcept, are skipped. A declaration
        // that ends in ';' has no body and is passed over.
        std::size_t body = closing(tokens, k) + 1;
        while (body < tokens.size() && tokens[body].kind == Token::Name) ++body;  // const, noexcept
        if (body >= tokens.size() || tokens[body].value != "{") continue;
        const std::size_t end = closing(tokens, body);
        const bool throws_fatal =
            std::any_of(tokens.begin() + static_cast<long>(body), tokens.begin() + static_cast<long>(end),
                        [](const Token& t) { return t.kind == Token::Name && t.value == "FatalError"; });
        if (throws_fatal) names.insert(name);
    }
    return names;
}

// One statement's texts as message lines: its texts in order, gaps between texts that are not
// written next to each other, a new line at every line end inside a text.
void add_statement(const std::vector<const Token*>& texts, const std::string& file, std::vector<MessageLine>& out) {
    // Starts with one empty line; each line collects its pieces.
    std::vector<std::vector<std::string>> lines(1);
    std::string piece;
    auto end_piece = [&] {
        lines.back().push_back(piece);
        piece.clear();
    };
    for (const Token* t : texts) {
        // A text not written directly after another starts a new piece, so the gap is kept; "a"
        // "b" merges into the piece ab.
        if (!t->joined && !piece.empty()) end_piece();
        const std::vector<std::string> parts =
            is_edit_list(t->value) ? quoted_texts(t->value) : std::vector<std::string>{t->value};
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // Each quoted text of an edit list becomes a piece of its own.
            if (k > 0) end_piece();
            for (char c : parts[k]) {
                if (c == '\n') {
                    end_piece();
                    lines.emplace_back();
                } else {
                    piece += c;
                }
            }
        }
    }
    end_piece();
    // The whole statement is placed at the line of its first text.
    const std::string where = file + ":" + std::to_string(texts.front()->line);
    for (std::vector<std::string>& pieces : lines) {
        // Pieces of only spaces are dropped before the outer ends are trimmed. After trimming,
        // pieces without letters or digits are dropped unless they hold a frame mark. A line with
        // no worded piece is not recorded.
        std::erase_if(
            pieces, [](const std::string& p) { return !has_word(p) && p.find_first_not_of(' ') == std::string::npos; });
        if (pieces.empty()) continue;
        pieces.front() = trimmed(pieces.front(), true, false);
        pieces.back() = trimmed(pieces.back(), false, true);
        std::erase_if(pieces, [](const std::string& p) {
            return !has_word(p) && p.find("<<<") == std::string::npos && p.find(">>>") == std::string::npos;
        });
        const bool any_word =
            std::any_of(pieces.begin(), pieces.end(), [](const std::string& p) { return has_word(p); });
        if (any_word) out.push_back({pieces, where});
    }
}

}  // namespace

// Lexes the source on its own; the names it returns belong to that file only.
std::set<std::string> ending_calls(std::string_view source) { return noreturn_names(Lexer(source).tokens()); }

// Pieces are joined by an ellipsis, marking where other output stands between them.
std::string MessageLine::shown() const {
    std::string text;
    for (std::size_t k = 0; k < pieces.size(); ++k) text += (k > 0 ? "…" : "") + pieces[k];
    return text;
}

std::vector<MessageLine> messages_in_source(std::string_view source, const std::string& file,
                                            const std::set<std::string>& ending) {
    const std::vector<Token> tokens = Lexer(source).tokens();
    std::vector<MessageLine> out;

    // The texts of the current statement are kept in source order. Counting parens makes the ';'
    // of a for header, or braces inside a call, not end the statement.
    std::vector<const Token*> texts;
    bool wanted = false;
    int parens = 0;
    std::vector<bool> braces;  // per open brace: inside a `message` namespace
    bool namespace_head = false, message_namespace = false;
    auto in_messages = [&] { return std::find(braces.begin(), braces.end(), true) != braces.end(); };
    auto end_statement = [&] {
        if (wanted && !texts.empty()) add_statement(texts, file, out);
        texts.clear();
        wanted = false;
    };

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Text) {
            texts.push_back(&t);
            // One framed, worded text, or any enclosing message namespace, makes every text of the
            // statement wanted.
            if ((framed(t.value) && has_word(t.value)) || in_messages()) wanted = true;
        } else if (t.kind == Token::Name) {
            // The namespace head stays open until the next brace or semicolon, so the last name
            // decides. For namespace a::message the braces are marked.
            if (t.value == "namespace")
                namespace_head = true, message_namespace = false;
            else if (namespace_head)
                message_namespace = t.value == "message";
            // Only a name followed directly by '(' counts as a call of an ending function. It
            // marks the texts before and after it in the same statement.
            if (ending.count(t.value) && i + 1 < tokens.size() && tokens[i + 1].value == "(") wanted = true;
        } else if (t.value == "(") {
            ++parens;
        } else if (t.value == ")") {
            parens = std::max(0, parens - 1);
        } else if (parens == 0 && (t.value == ";" || t.value == "{" || t.value == "}")) {
            end_statement();
            // Only the brace that opens a message namespace is marked true; nested braces are
            // covered by in_messages searching the whole stack.
            if (t.value == "{") braces.push_back(namespace_head && message_namespace);
            if (t.value == "}" && !braces.empty()) braces.pop_back();
            namespace_head = false;
        }
    }
    // Texts after the last statement end are still flushed.
    end_statement();
    return out;
}

std::vector<MessageLine> messages_in_sources(const fs::path& root) {
    // Only subdirectories of the root are walked; files lying in the root itself, hidden
    // directories and directories starting with build are skipped.
    const std::set<std::string> not_programs{"tests", "bench", "fuzz", "docs", "examples", "scripts"};
    std::vector<fs::path> files;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || not_programs.count(name) || name.starts_with(".") || name.starts_with("build"))
            continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp" || ext == ".h")) files.push_back(e.path());
        }
    }
    // Sorting gives the messages a fixed order across runs.
    std::sort(files.begin(), files.end());
    std::vector<MessageLine> all;
    for (const fs::path& f : files) {
        // The file is read as bytes; a carriage return counts as a space to the lexer.
        std::ifstream in(f, std::ios::binary);
        const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<MessageLine> found =
            messages_in_source(source, fs::relative(f, root).string(), ending_calls(source));
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

// A message is shown when one single line holds its pieces in order, each found after the end of
// the previous one. Pieces Enter and NX match " <<  Enter  3D_mesh    NX, NY : ".
bool shown_in(const MessageLine& message, const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        std::size_t at = 0;
        for (const std::string& piece : message.pieces) {
            at = line.find(piece, at);
            if (at == std::string::npos) return false;
            at += piece.size();
        }
        return true;
    });
}

}  // namespace sheet::testing
