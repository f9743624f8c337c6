// The field output program: reads one complete work file of a modeling run and writes its
// conductance and fields as character maps in a report, or as plotting data for GrafTool.
#pragma once
#include <istream>
#include <ostream>

namespace sheet {

// Runs the whole dialogue with answers from `keyboard` and prompts, summary and messages on
// `screen`; files are opened relative to the working directory. An error of the run ends it with
// a FatalError whose message starts on a line of its own; the program's edge (run_program)
// writes it and exits with its status. All files are closed on return.
void run_fieldmap(std::istream& keyboard, std::ostream& screen);

}  // namespace sheet
