#include "batch/answer_files.hpp"

#include <cstdlib>

#include "common/edit_list.hpp"

namespace sheet::batch {

namespace {

constexpr float kEPS0 = 0.001F;
constexpr int kIT_MAX = 1000;
constexpr const char* kModes = "intllocl";  // SBL "intl", SYB "locl"
constexpr const char* kOptionWord = "00112111";

// The mesh line (I3,1X,I3). A size of four or more digits would come out as "***", which the
// engine cannot read back; such a size is written at its own width (one blank before it).
std::string mesh_line(int NX, int NY) {
    static const fmt::EditList list("(I3,1X,I3)");
    const bool fits = NX >= -99 && NX <= 999 && NY >= -99 && NY <= 999;
    if (fits) return list.write({NX, NY});
    return std::to_string(NX) + ' ' + std::to_string(NY) + '\n';
}

// The name a print-file opening gives the answer `name` in a field of `width`: the default
// extension, then upper case.
std::string opened_report_name(std::size_t width, const std::string& name) {
    NameField report(width, name);
    ADD_EXT(report, ".PRN");
    UPCASE(report);
    return report.name();
}

}  // namespace

std::string period_tag(int i) { return std::to_string(i); }

PeriodFiles::PeriodFiles(int i) : tag(period_tag(i)) {
    print_x = "pr_" + tag + "x.prn";
    print_y = "pr_" + tag + "y.prn";
    work_x = "wr_" + tag + "x.wkf";
    work_y = "wr_" + tag + "y.wkf";
    diagram = "diag" + tag;
    report_x = opened_report_name(NameField::kLongWidth, print_x);
    report_y = opened_report_name(NameField::kLongWidth, print_y);
    // The response step reads the diagram report under the name its opening gave it.
    diagram_report = opened_report_name(NameField::kShortWidth, diagram);
}

const fmt::EditList& period_answer() {
    static const fmt::EditList period("(1P,E12.5)");
    return period;
}

std::string engine_answers(const EngineRun& run, const PeriodFiles& files, Polarization pol) {
    static const fmt::EditList text("(A)");
    static const fmt::EditList limits("(F6.4,1X,I4)");
    const bool x = pol == Polarization::X;
    std::string out = mesh_line(run.NX, run.NY);
    text.write_to(out, {x ? files.print_x : files.print_y});
    text.write_to(out, {run.DATAFN.field()});
    text.write_to(out, {x ? files.work_x : files.work_y});
    text.write_to(out, {kKernelFile});
    text.write_to(out, {kModes});
    text.write_to(out, {x ? "0" : "-1"});
    limits.write_to(out, {kEPS0, kIT_MAX});
    period_answer().write_to(out, {run.T});
    text.write_to(out, {x ? "X" : "Y"});
    return out;
}

float period_as_answered(float T) { return std::strtof(period_answer().write({T}).c_str(), nullptr); }

std::string diagram_answers(const PeriodFiles& files, const NameField& point_file) {
    static const fmt::EditList text("(A)");
    std::string out;
    for (const std::string& line :
         {files.diagram, files.work_x, files.work_y, std::string(kOptionWord), point_file.field()}) {
        text.write_to(out, {line});
    }
    return out;
}

}  // namespace sheet::batch
