// The field output program: reads one complete work file of a modeling run and writes its
// conductance and fields as character maps in a report, or as plotting data for GrafTool.
#pragma once
#include <istream>
#include <ostream>

namespace sheet {

// Runs the whole dialogue with answers from `keyboard` and prompts, summary and messages on
// `screen`; files are opened relative to the working directory. Returns the exit status: 0 when
// the run completes (or the user chose no output), non-zero after an error, whose message has
// been written to the screen. All files are closed on return.
int run_fieldmap(std::istream& keyboard, std::ostream& screen);

}  // namespace sheet
