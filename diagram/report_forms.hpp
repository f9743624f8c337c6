// The number forms of the diagram report. The diagram program prints complex values as
// E9.2 pairs and diagrams as E9.1 moduli and F9.0 phases; the batch driver's diagram step prints
// the same report with wider numbers (E12.5 pairs, E12.4 moduli, F12.3 phases). Both are one
// set of edit lists filled with two sets of number forms.
#pragma once
#include <string>

#include "common/edit_list.hpp"

namespace sheet::diagram {

struct NumberForms {
    std::string complex_part;   // each part of a complex value in the field tables and values
    std::string complex_close;  // the text after a complex value of a transfer-function line
    std::string modulus;        // a diagram modulus (1P in force)
    std::string phase;          // a diagram phase
};

class ReportForms {
public:
    explicit ReportForms(const NumberForms& numbers);

    // The diagram program's own report.
    static const ReportForms& standard();
    // The batch driver's diagram step: complex values ('  (',1P,E12.5,',',E12.5,')    '),
    // moduli 12E12.4, phases 12F12.3, field tables with E12.5 parts.
    static const ReportForms& wide();

    fmt::EditList field_row;       // a row of a field table: IDG, JDG (I3), conductance, 5 complex
    fmt::EditList tensor_values;   // label (A27) and 4 complex values
    fmt::EditList vector_values;   // label (A27) and 2 complex values
    fmt::EditList diagram_moduli;  // label (A23) and 12 moduli
    fmt::EditList diagram_phases;  // label (A23) and 12 phases

    // field_row, with the index fields widened for a point of a large grid whose IDG or JDG
    // does not fit I3.
    fmt::EditList field_row_for(int IDG, int JDG) const;

private:
    std::string field_row_pattern_;  // the field row with {I} and {J} for the index fields
};

namespace detail {

// The edit list `pattern` with {C}, {CLOSE}, {M} and {P} replaced by the number forms.
std::string with_numbers(std::string pattern, const NumberForms& numbers);

}  // namespace detail
}  // namespace sheet::diagram
