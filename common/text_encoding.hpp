// Text from the user's decks (titles, point names) made valid for the files other software
// reads: UTF-8 for XML and CSV, plain ASCII for EDI. A deck may be written in Latin-1 or hold
// control characters; both would make such a file invalid.
#pragma once
#include <string>
#include <string_view>

namespace sheet {

// `bytes` as valid UTF-8 on one line: well-formed UTF-8 sequences are kept, any other byte is
// read as Latin-1 (so a Latin-1 title keeps its letters), and control characters (the C0 set
// with tab and line ends, DEL, the C1 set) and the noncharacters U+FFFE and U+FFFF become '?'.
std::string utf8_text(std::string_view bytes);

// utf8_text with every character outside printable ASCII written as '?'.
std::string ascii_text(std::string_view bytes);

}  // namespace sheet
