// Opening the text files a user names: the print file (report), an input deck and an output data
// file. A failed open ends the program: each function throws FatalError whose message is the
// failure report (the file name in its full field width and the system's error number, errno)
// followed by the ending message of that kind of file.
#pragma once
#include <fstream>
#include <string>
#include <string_view>

#include "common/name_field.hpp"
#include "common/print_stream.hpp"

namespace sheet {

// How a print file is opened, and which failure report goes with it.
enum class PrintFileRule {
    // Modeling program, batch driver, diagram program: the file must not exist yet.
    // Report (2A,/,A,I5), ending "<<<  PRNT_FILE open error     ".
    MustBeNew,
    // Field output program: an existing file is replaced, a missing one created.
    // Report (3A,I5,A), ending "<<<  PRNT_FILE open error  >>>".
    Replace,
};

// The one-line report of a file that could not be opened, (3A,I5,A):
// " <<<  File= " name "  IOstat=" code " >>>", with the name as given (a name field in its full
// width) and the system's error number. It ends with its line end.
std::string open_failure_report(std::string_view name, int code);

// Opens the report. A terminal name selects the screen; "DUMMY" in any case (without an
// extension) selects the discarding sink; any other name gets the default extension ".PRN"
// (ADD_EXT), is upper-cased in the field and opened by `rule`.
void OPEN_PRNT(PrintStream& stream, NameField& name, PrintFileRule rule);

// Opens an existing input deck for reading; the name gets ".DAT" when it has no extension.
void OPEN_DATA(std::ifstream& stream, NameField& name);

// Opens an existing deck for reading as its prompt "[.dat]" says: the name gets ".dat" when it has
// no extension. When that file does not exist but the same name in the other case does (the
// extension in the other case first, "basin.DAT" for "basin.dat", then the whole name in lower and
// in upper case), that file is opened, the field is given its name and `screen` gets the note
// " <<<  Note: NAME does not exist; reading OTHER, the same name in the other case  >>>" on a line
// of its own.
// A failed open ends the program as OPEN_DATA's does.
void OPEN_DECK(std::ifstream& stream, NameField& name, std::ostream& screen);

// The existing file whose name is `path` in the other case, as OPEN_DECK looks for it; empty when
// `path` exists or no such file does.
std::string other_case_file(const std::string& path);

// Opens an output data file, creating it or replacing an existing one; default extension ".DAT".
void OPEN_WDATA(std::ofstream& stream, NameField& name);

// For a program that opens its output only when the content is ready, after every answer and
// input has been checked. These take the answer as OPEN_PRNT and OPEN_WDATA do and end the
// program with their reports for a file that could not be opened for writing, but create,
// truncate and open nothing.
//
// The report's target: the screen and "DUMMY" are selected on `stream` (empty path); any other
// name is completed and folded as OPEN_PRNT does it and its path returned.
std::string print_file_name(PrintStream& stream, NameField& name);
// Checks that the named print file could be replaced or created (rule Replace).
void check_print_file(const NameField& name);
// The data file's path, completed as OPEN_WDATA does it (a blank answer ends the program).
std::string data_file_name(NameField& name);
// Checks that the named data file could be opened for writing (OPEN_WDATA's report otherwise).
void check_data_file(const NameField& name);

}  // namespace sheet
