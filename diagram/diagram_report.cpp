/*
 * Writes the diagram report from values already read. It writes the model section first. The
 * normal-field and total-field tables follow when their option digits are above 0. The transfer
 * functions of every point come last, when any transfer switch is set. That section computes the
 * base point's fields once and passes the same direction tables, switches and ω·μ0 of the period
 * to each point.
 */
#include "diagram/diagram_report.hpp"

#include "common/edit_list.hpp"
#include "diagram/resistivity.hpp"
#include "diagram/result_report.hpp"

namespace sheet::diagram {

namespace {

void write_transfer_functions(std::ostream& out, const ReportForms& forms, const DiagramReportInput& in) {
    // Rebuilds the stored total fields of both polarizations at point n and passes them, with the
    // point's name, to fields_for_transfer.
    const auto fields_at = [&](std::size_t n) {
        const PointFields stored{total_fields(in.polarizations[0].samples[n]),
                                 total_fields(in.polarizations[1].samples[n])};
        return fields_for_transfer(stored, in.points[n].name);
    };
    // Stays value-initialized when no base index is given; transfer_functions still receives it.
    PointFields base{};
    if (in.base_index) {
        base = fields_at(*in.base_index);
        write_base_point(out, in.points[*in.base_index]);
    }
    const DirectionTables dirs = make_direction_tables();
    const TransferSwitches switches = in.option.transfer_switches();
    const float wm = omega_mu0(in.header.T);
    for (std::size_t n = 0; n < in.points.size(); ++n) {
        const PointResult result = transfer_functions(fields_at(n), base, switches, dirs, wm);
        write_point_results(out, forms, in.points[n], result, switches.apparent_resistivity);
    }
}

PolarizationReport table_of(const PolarizationValues& p) { return {p.letter, &p.samples, p.slot}; }

}  // namespace

void write_diagram_report(std::ostream& out, const DiagramReportInput& in, const ReportForms& forms) {
    const WorkHeader& h = in.header;
    // The sibling program "QY-PROG" writes one conductance map per sheet; the others one.
    const int sheets = in.creator == Creator::QY ? h.sheet_count : 1;
    // For QY files sheet_depths yields h.sheet_count depths; for the others it yields the single
    // depth 0.
    write_model_report(out, h, sheet_depths(h, sheets), in.maps);
    // Each table holds the address of its polarization's samples, so in must outlive the writes
    // below.
    const std::array<PolarizationReport, 2> tables{table_of(in.polarizations[0]), table_of(in.polarizations[1])};
    if (in.option.I_FldN() > 0) {
        write_normal_fields(out, forms, in.points, tables);
    }
    if (in.option.I_Fld() > 0) {
        write_total_fields(out, forms, in.points, tables);
    }
    if (in.option.any_transfer_function()) {
        write_transfer_functions(out, forms, in);
    }
    out.flush();
}

// Three texts joined in order: the creator tag after three blank lines, the normal-field summary,
// and the six switch digits, each written by I1.
std::string start_note_text(const WorkHeader& header, const OptionWord& option) {
    static const fmt::EditList program("(3/,2A)");
    static const fmt::EditList switches("(/,A,6(A,I1),2/)");
    return program.write({"    The modelling program was  :   ", trimmed_tag(header.creator_tag)}) +
           normal_summary_text(header.title, header.T, header.Z) +
           switches.write({" Task Switches :", "  I_FldN=", option.I_FldN(), "  I_Fld =", option.I_Fld(),
                           "  I_Zij =", option.I_Zij(), "  I_V3i =", option.I_V3i(), "  I0Vij =", option.I0Vij(),
                           "  I0V3i =", option.I0V3i()});
}

}  // namespace sheet::diagram
