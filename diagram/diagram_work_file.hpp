// One work file of the diagram program, read through the shared work-file reader on its own
// record-store channel, read-only: the status check, the short header, and the planes and records
// the report needs. A file that cannot be opened, is not complete, is cut short, is no work file
// or holds NaN or infinity ends the program with a FatalError whose first line names the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_field.hpp"
#include "common/record_store.hpp"
#include "common/work_header.hpp"
#include "common/work_reader.hpp"
#include "diagram/complex_float.hpp"

namespace sheet::diagram {

// Two files of one model and period: creator tag, title, T, NX, NY, DX and DY agree exactly.
bool same_model(const WorkHead& a, const WorkHead& b);

// The screen lines of one file when the headers differ:
// (3/,' ',A16,2/,' ',A80,2/,' ',7X,'T=',F11.5,' s ').
std::string header_note(const WorkHead& h);

// The polarization letter of a header, folded to upper case.
char polarization_letter(const WorkHead& h);

// " <<<  File= " and the name in its full field width, the first line of a message about a file.
std::string file_line(const NameField& name);

class DiagramWorkFile {
public:
    // Opens the named file with letter t, checks that its status word reads "   3" (else the
    // message that the output step was not executed), reads the header record and its short
    // header.
    DiagramWorkFile(const NameField& name, StoreNameRule rule);

    const WorkHead& short_header() const { return short_; }
    // The header record parsed with the full layout. A header whose items do not parse, or
    // whose counts of layers, sheets, dipoles and points do not fit their lists, ends the
    // program: no work file.
    WorkHeader full_header();

    // A real plane (the conductance of sheet `sheet` for Conductance) or a complex one.
    std::vector<float> real_plane(RealBlock block, int sheet = 0);
    std::vector<Complex> complex_plane(ComplexBlock block);
    // The newest slot of the iteration state record.
    IterateSlot newest_slot();

private:
    [[noreturn]] void fail(std::string_view message) const;
    [[noreturn]] void fail(const WorkFileError& error) const;

    NameField name_;
    WorkFileReader reader_;
    WorkHead short_;
};

}  // namespace sheet::diagram
