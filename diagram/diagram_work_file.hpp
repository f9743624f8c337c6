// One work file of the diagram program, open read-only on its own record-store channel: the
// status check, the short header, and the planes and records the report needs. A file that
// cannot be opened, is not complete or is no work file ends the program with a FatalError whose
// first line names the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_field.hpp"
#include "common/record_store.hpp"
#include "common/work_header.hpp"
#include "diagram/complex_float.hpp"

namespace sheet::diagram {

// The first items of the header record, read with (A16,A80,E12.5,A1,2I4,I5,3E10.3).
struct ShortHeader {
    std::string creatorTag;  // 16 characters
    std::string title;       // 80 characters
    float T = 0.0F;
    char polarization = ' ';  // folded to upper case
    int NX = 0, NY = 0, NXY = 0;
    float DX = 0.0F, DY = 0.0F, DXDY = 0.0F;
};

// Throws fmt::FormatReadError when a numeric item holds no number.
ShortHeader parse_short_header(std::string_view header_text);

// Two files of one model and period: creator tag, title, T, NX, NY, DX and DY agree exactly.
bool same_model(const ShortHeader& a, const ShortHeader& b);

// The screen lines of one file when the headers differ:
// (3/,' ',A16,2/,' ',A80,2/,' ',7X,'T=',F11.5,' s ').
std::string header_note(const ShortHeader& h);

class DiagramWorkFile {
public:
    // Opens the named file with letter t, checks that its status word reads "   3" (else the
    // message that the output step was not executed), reads the header record and its short
    // header.
    DiagramWorkFile(const NameField& name, StoreNameRule rule);

    const ShortHeader& short_header() const { return short_; }
    // The whole 8192-character header record.
    const std::string& header_text() const { return headerText_; }
    // The header record parsed with the full layout. A header whose items do not parse, or
    // whose counts of layers, dipoles, points (and sheets, when `sheet_count_used`) do not fit
    // their lists, ends the program: no work file.
    WorkHeader full_header(bool sheet_count_used) const;

    // A real plane of NXY values at `record`; a complex one as its real and imaginary planes.
    std::vector<float> real_plane(std::int32_t record, int NXY);
    std::vector<Complex> complex_plane(std::int32_t record, int NXY);
    // The newest slot of the iteration state record.
    IterateSlot newest_slot();

private:
    [[noreturn]] void fail(std::string_view message) const;

    NameField name_;
    RecordStore store_;
    ShortHeader short_;
    std::string headerText_;
};

}  // namespace sheet::diagram
