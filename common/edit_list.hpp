// Fixed-format text: one interpreter of Fortran edit lists such as "(2/,' S0=',1P,E13.6)".
//
// Writing produces exactly what gfortran prints for the same edit list and values: every record
// ends with '\n' except the last one of a list that ends in '$'. Consecutive writes concatenate,
// so a prompt written with "(/,A,$)" leaves the cursor on its line, as on a console.
//
// Reading takes one record (one line, no '\n') and returns the values in the order of the
// data descriptors.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sheet::fmt {

// A value handed to a write. float and double stay distinct: E/F/G/D editing and list-directed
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

// A value read from a record. Integers (I, Z) as int64; reals (F, E, D, G) keep both the double
// value and the single-precision value rounded directly from the decimal text, as a Fortran
// READ into a REAL would; texts (A) as they stand in their columns.
struct ReadValue {
    enum class Kind { Integer, Real, Text } kind;
    std::int64_t integer = 0;
    double real = 0.0;
    float real4 = 0.0f;
    std::string text;
};

// A parsed edit list; parse once (for example as a function-local static) and write many times.
// Throws std::invalid_argument with the position marked when the list cannot be parsed.
class EditList {
public:
    explicit EditList(std::string_view text);
    ~EditList();
    EditList(EditList&&) noexcept;
    EditList& operator=(EditList&&) noexcept;
    EditList(const EditList&);
    EditList& operator=(const EditList&);

    std::string write(const Items& items) const;
    // Reads one record. A value that is not a number where a number is edited throws
    // FormatReadError. A record shorter than the list is read as if padded with blanks.
    std::vector<ReadValue> read(std::string_view record) const;

    struct Impl;

private:
    Impl* impl_;
};

struct FormatReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Convenience forms that parse the list on every call.
std::string write(std::string_view list, const Items& items);
std::vector<ReadValue> read(std::string_view list, std::string_view record);

// List-directed ("free-form") output of gfortran's WRITE(*,*): a leading blank, integers in
// I12 form, reals in gfortran's list-directed forms for their precision, texts as they stand.
std::string writeFree(const Items& items);

}  // namespace sheet::fmt
