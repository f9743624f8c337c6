// The diagram program as a procedure: its dialogue read from `keyboard`, its screen lines written
// to `screen`, its report to the print file named in the dialogue. The program `respdiagram`
// runs it on the console; the batch driver runs its diagram step with an answer file as keyboard
// and the wide variant.
//
// Every error ends the run with a FatalError carrying the program's message; files already
// written stay as they are. A normal end returns with every file closed.
#pragma once
#include <istream>
#include <ostream>

#include "common/record_store.hpp"
#include "diagram/report_forms.hpp"

namespace sheet::diagram {

struct DiagramVariant {
    const ReportForms* forms = &ReportForms::standard();
    bool prompts = true;  // prompts and hint lines on the screen
    StoreNameRule work_file_names = StoreNameRule::TrimTrailingBlanks;

    // The program `respdiagram`: prompts, E9.2 numbers, work-file names with trailing blanks
    // ignored.
    static DiagramVariant interactive() { return {}; }
    // The batch driver's diagram step: no prompts or hint lines, the wide numbers, work-file
    // names ending at their first blank.
    static DiagramVariant batch() { return {&ReportForms::wide(), false, StoreNameRule::CutAtFirstBlank}; }
};

void run_respdiagram(std::istream& keyboard, std::ostream& screen,
                     const DiagramVariant& variant = DiagramVariant::interactive());

}  // namespace sheet::diagram
