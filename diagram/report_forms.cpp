#include "diagram/report_forms.hpp"

#include <string_view>

namespace sheet::diagram {

namespace {

constexpr std::string_view kFieldRow =
    "(' :(',{I},',',{J},'):',0P,F9.2,' :(',1P,{C},',',{C},'):(',{C},',',{C},'):(',{C},',',{C},"
    "'):(',{C},',',{C},'):(',{C},',',{C},'):')";
constexpr std::string_view kTensorValues = "(' ',A27,1X,4('  (',1P,{C},',',{C},'{CLOSE}'))";
constexpr std::string_view kVectorValues = "(' ',A27,1X,2('  (',1P,{C},',',{C},'{CLOSE}'))";
constexpr std::string_view kDiagramModuli = "(' ',A23,1X,1P,12{M})";
constexpr std::string_view kDiagramPhases = "(' ',A23,1X,12{P})";

void replace_all(std::string& text, std::string_view key, std::string_view value) {
    // The search resumes after the inserted text, so a value that itself contains the key is not
    // replaced again.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

}  // namespace

namespace detail {

std::string with_numbers(std::string pattern, const NumberForms& numbers) {
    replace_all(pattern, "{CLOSE}", numbers.complex_close);
    replace_all(pattern, "{C}", numbers.complex_part);
    replace_all(pattern, "{M}", numbers.modulus);
    replace_all(pattern, "{P}", numbers.phase);
    return pattern;
}

}  // namespace detail

namespace {

// The field row pattern with its index fields for the point (IDG, JDG).
std::string indexed_row(std::string pattern, int IDG, int JDG) {
    replace_all(pattern, "{I}", fmt::integer_edit(IDG, 3));
    replace_all(pattern, "{J}", fmt::integer_edit(JDG, 3));
    return pattern;
}

}  // namespace

ReportForms::ReportForms(const NumberForms& numbers)
    : field_row(indexed_row(detail::with_numbers(std::string(kFieldRow), numbers), 0, 0)),
      tensor_values(detail::with_numbers(std::string(kTensorValues), numbers)),
      vector_values(detail::with_numbers(std::string(kVectorValues), numbers)),
      diagram_moduli(detail::with_numbers(std::string(kDiagramModuli), numbers)),
      diagram_phases(detail::with_numbers(std::string(kDiagramPhases), numbers)),
      field_row_pattern_(detail::with_numbers(std::string(kFieldRow), numbers)) {}

fmt::EditList ReportForms::field_row_for(int IDG, int JDG) const {
    // Reuses the prebuilt list in the common case and builds a new EditList only when an index
    // edit differs from I3.
    if (fmt::integer_edit(IDG, 3) == "I3" && fmt::integer_edit(JDG, 3) == "I3") return field_row;
    return fmt::EditList(indexed_row(field_row_pattern_, IDG, JDG));
}

const ReportForms& ReportForms::standard() {
    // The four strings follow the NumberForms order: complex part, close text, modulus, phase.
    static const ReportForms forms({"E9.2", ")   ", "E9.1", "F9.0"});
    return forms;
}

const ReportForms& ReportForms::wide() {
    static const ReportForms forms({"E12.5", ")    ", "E12.4", "F12.3"});
    return forms;
}

}  // namespace sheet::diagram
