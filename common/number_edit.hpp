// Output editing of single values into fields, as gfortran does it. Every routine appends one
// field to `out`; a value too wide for its field gives w asterisks.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sheet::fmt::detail {

// Aw (w < 0: plain A, the text at its own length). A shorter text is right-justified.
void put_text(std::string& out, std::string_view text, int w);
// Iw.m (m < 0: no minimum digit count).
void put_integer(std::string& out, std::int64_t v, int w, int m);
// Zw.m: the two's complement of a 4-byte integer (8 bytes when it does not fit in 4).
void put_hex(std::string& out, std::int64_t v, int w, int m);
// Fw.d with scale factor k.
void put_fixed(std::string& out, double v, int w, int d, int k);
// Ew.dEe / Dw.d with scale factor k; e < 0 when no exponent width is given.
void put_exponent(std::string& out, double v, int w, int d, int e, int k, char letter);
// Gw.dEe with scale factor k, for a float or a double. `comp_d` lowers the digit count of the
// exponent form (list-directed output uses 1 with scale factor 1).
void put_general(std::string& out, float v, int w, int d, int e, int k, int comp_d = 0);
void put_general(std::string& out, double v, int w, int d, int e, int k, int comp_d = 0);

}  // namespace sheet::fmt::detail
