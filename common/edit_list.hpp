// Fixed-format text: one interpreter of Fortran edit lists such as "(2/,' S0=',1P,E13.6)".
//
// Writing produces exactly what gfortran prints for the same edit list and values: every record
// ends with '\n' except the last one of a list whose '$' was reached. Consecutive writes
// concatenate, so a prompt written with "(/,A,$)" leaves the cursor on its line, as on a console.
//
// The descriptors: 'text' ('' for an apostrophe), nX, /, n/, $, :, kP, A, Aw, Iw, Iw.m, Fw.d,
// Ew.d, Ew.dEe, Dw.d, Gw.d, Gw.dEe, Zw, Zw.m, repeat counts (42A3, 23E12.5) and nested groups
// n(...). A text item edited with Aw stands for a Fortran CHARACTER variable of its own length:
// a longer text is cut to its first w characters, a shorter one is right-justified (leading
// blanks), exactly as Fortran writes it; `fmt::field` makes the fixed-width field of a name.
// Blanks of an nX at the end of a record are not written (gfortran writes them only when more
// text follows on the record).
//
// Reading takes one record (several lines separated by '\n' when the list holds '/') and returns
// the values in the order of the data descriptors of one pass through the list. nX and 'text'
// skip their columns (gfortran refuses 'text' in a read; skipping it is the useful reading).
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sheet::fmt {

// A value handed to a write. float and double stay distinct: G editing and list-directed
// output depend on the precision of the value, as in Fortran.
class Item {
public:
    Item(int v) : v_(static_cast<std::int64_t>(v)) {}
    Item(long v) : v_(static_cast<std::int64_t>(v)) {}
    Item(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Item(float v) : v_(v) {}
    Item(double v) : v_(v) {}
    Item(const char* v) : v_(std::string(v)) {}
    Item(std::string v) : v_(std::move(v)) {}
    Item(std::string_view v) : v_(std::string(v)) {}
    const std::variant<std::int64_t, float, double, std::string>& value() const { return v_; }

private:
    std::variant<std::int64_t, float, double, std::string> v_;
};

using Items = std::vector<Item>;

// Appends every element of an array (for items such as 64I4 or 23E12.5).
template <class T>
Items& append(Items& items, std::span<const T> values) {
    for (const T& v : values) items.emplace_back(v);
    return items;
}
template <class T>
Items& append(Items& items, const std::vector<T>& values) {
    return append(items, std::span<const T>(values));
}

// The text as a fixed-width field of `width` characters: cut on the right or padded with blanks
// on the right (what a Fortran CHARACTER*width variable holds after an assignment).
std::string field(std::string_view text, std::size_t width);

// The descriptor "Iw" for writing `value`, or "In" with n the characters the value needs when w
// is too narrow for it: a message or report never shows a field of asterisks, and every value
// that fits is written exactly as with Iw.
std::string integer_edit(std::int64_t value, int w);

// A value read from a record. Integers (I, Z) as int64, Z of up to 8 digits as the 4-byte two's
// complement integer they spell (FFFFFFFF is -1). Reals (F, E, D, G) keep both the double value
// and the single-precision value rounded directly from the decimal text, as a Fortran READ into
// a REAL does. Texts (A) as they stand in their columns; A without a width takes the rest of
// the line.
struct ReadValue {
    enum class Kind { Integer, Real, Text } kind = Kind::Integer;
    std::int64_t integer = 0;
    double real = 0.0;
    float real4 = 0.0f;
    std::string text;
};

struct FormatReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
struct Node;
}

// A parsed edit list; parse once (for example as a function-local static) and write many times.
// Throws std::invalid_argument with the position marked when the list cannot be parsed.
// write() throws std::invalid_argument when an item does not suit its descriptor (a text for an
// I, a number for an A) or when items are left and the list has no data descriptor.
class EditList {
public:
    explicit EditList(std::string_view text);
    ~EditList();
    EditList(EditList&&) noexcept;
    EditList& operator=(EditList&&) noexcept;
    EditList(const EditList&);
    EditList& operator=(const EditList&);

    std::string write(const Items& items = {}) const;
    // Appends the output to `out` (no copy of a long record).
    void write_to(std::string& out, const Items& items = {}) const;
    // Reads one record. A value that is not a number where a number is edited throws
    // FormatReadError. A record shorter than the list is read as if padded with blanks; blanks
    // inside a numeric field are ignored (Fortran's default BLANK='NULL').
    std::vector<ReadValue> read(std::string_view record) const;

    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::unique_ptr<detail::Node> root_;
};

// Convenience forms that parse the list on every call.
std::string write(std::string_view list, const Items& items = {});
std::vector<ReadValue> read(std::string_view list, std::string_view record);

// List-directed ("free-form") output of gfortran's WRITE(*,*): one record with a leading blank,
// integers as I11 after a separating blank, reals in gfortran's list-directed forms for their
// precision (1PG16.9E2 for float, 1PG25.17E3 for double), texts as they stand (no blank between
// two adjacent texts).
std::string write_free(const Items& items);

}  // namespace sheet::fmt
