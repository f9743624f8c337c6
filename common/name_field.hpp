// File-name fields and the small text services that turn a typed answer into a file name.
//
// A name field is a fixed-width text, padded on the right with blanks: 32 characters in the field
// output program, the diagram program and the batch driver, 80 in the modeling program. A longer
// answer is cut at the width. Positions are counted from 1; position functions return 0 for none.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sheet {

class NameField {
public:
    static constexpr std::size_t kShortWidth = 32;  // field output, diagram and batch programs
    static constexpr std::size_t kLongWidth = 80;   // modeling program

    explicit NameField(std::size_t width, std::string_view answer = {});

    // Replaces the content: the answer cut at the width or padded with blanks.
    void assign(std::string_view answer);

    std::size_t width() const { return text_.size(); }
    // The whole field, trailing blanks included.
    const std::string& field() const { return text_; }
    operator std::string_view() const { return text_; }
    // The file name: the field without leading and trailing blanks.
    std::string name() const;
    bool is_blank() const;

    // Character access for the in-place services (0-based).
    char* data() { return text_.data(); }

private:
    std::string text_;
};

// Position of the first non-blank character; 0 for an empty or all-blank text.
int IFIRST(std::string_view text);
// Position of the last non-blank character; 0 for an empty or all-blank text.
int ILAST(std::string_view text);
// Position of the first character after the run of leading parent-directory groups ("..\", and
// "../" as this platform writes them) that follows the leading blanks. For an all-blank text, 0.
int SKIP_UP(std::string_view text);

// Where ADD_EXT looks for an existing "." of the name.
enum class DotSearch {
    AfterParentDirs,  // from SKIP_UP on: "..\deck" gets the extension
    FromFirst,        // from IFIRST on (the diagram program): "..\deck" keeps its name
};

// Adds the default extension (for example ".wkf") when the name has no "." in the searched
// part, then left-justifies the field; the result is cut at the field width. An all-blank
// field stays blank: there is no name to extend.
void ADD_EXT(NameField& field, std::string_view extension, DotSearch search = DotSearch::AfterParentDirs);

// How a prompt hands a typed file name on to the file: the width of the name field the answer is
// read into, the default extension ADD_EXT gives it, the longest name the file is opened under,
// and whether the opening cuts the name at its first blank (record-store files, which keep at
// most 32 characters).
struct NameUse {
    std::size_t field = NameField::kShortWidth;
    std::string_view extension;
    std::size_t longest = NameField::kShortWidth;
    bool cut_at_blank = false;
    DotSearch search = DotSearch::AfterParentDirs;
};

// A text file (deck, list, report, data file): opened under the whole name of the field.
NameUse text_file_name(std::size_t field, std::string_view extension);
// A work or kernel file opened through the record store.
NameUse store_file_name(std::size_t field, std::string_view extension, bool cut_at_blank = true,
                        DotSearch search = DotSearch::AfterParentDirs);

// The answer in a name field. A name that would not reach its file whole ends the program
// (FatalError) instead of being cut silently: one that ends beyond the field, one longer than
// `use.longest` once it has its default extension, and one with a blank inside where the
// opening cuts at blanks ("my work" and "my kernel" would both open "my").
NameField whole_name(std::string_view answer, const NameUse& use);

// Fold a..z to A..Z (A..Z to a..z) over the whole field; other bytes unchanged.
void UPCASE(NameField& field);
void LOWCASE(NameField& field);
std::string UPCASE(std::string_view text);
std::string LOWCASE(std::string_view text);

// True when a print-file name selects the screen: an all-blank name, or a leading part of the
// word "terminal" of at most 8 characters, each letter in either case ('t', 'Term', 'TERMINAL').
bool IS_TERMINAL(std::string_view field);

}  // namespace sheet
