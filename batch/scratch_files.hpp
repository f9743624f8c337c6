// The batch driver's scratch files in the current folder: the answer files it writes and the
// files it removes once the step that reads them is done.
#pragma once
#include <fstream>
#include <string>

namespace sheet::batch {

// Creates the answer file `name` with `text`; the file must not exist yet. An answer file left
// over from an interrupted run, like any other failed open or write, ends the run with
// " <<<  File= " name "  IOstat=" code " >>>" and "<<<  ANSWER_FILE open error  >>>".
void create_answer_file(const std::string& name, const std::string& text);

// Writes the answer file `name`, replacing an existing one; failures end the run as above.
void replace_answer_file(const std::string& name, const std::string& text);

// Opens the existing answer file `name` for reading; failures end the run as above.
std::ifstream open_answer_file(const std::string& name);

// Removes the file `name` of the current folder; a file that is missing or cannot be removed is
// left alone without a word.
void remove_scratch_file(const std::string& name);

// True for the name of a period's work file: it begins with "wr" and ends with ".wkf".
bool is_work_file_name(const std::string& name);

}  // namespace sheet::batch
