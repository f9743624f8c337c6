/*
 * Writes the field part of the diagram report through Fortran-style edit lists, some fixed here
 * and some taken from ReportForms. write_normal_fields and write_total_fields print a title, then
 * for each of the two polarization files in order a polarization line, a table head and one row
 * per output point; the total tables also print the iteration line of the file's newest slot.
 * write_point_results prints a point line, then the value line and diagram rows of each transfer
 * function present, in the order impedance, tipper, base tensor, base tipper. A singular value
 * adds the marker to every line of its function.
 */
#include "diagram/result_report.hpp"

#include <array>

#include "common/edit_list.hpp"

namespace sheet::diagram {

namespace {

// Chooses which sample members a table row takes: the normal_* members, or the total S with Ex,
// Ey, Hx, Hy, Hz.
enum class FieldKind { Normal, Total };

// A complex number fills two item slots, real part then imaginary part, matching the paired
// columns of the edit lists.
void append(fmt::Items& items, Complex w) {
    items.emplace_back(w.real());
    items.emplace_back(w.imag());
}

void write_polarization_line(std::ostream& out, char letter) {
    static const fmt::EditList line("(2/,' ',A,' - polarization')");
    out << line.write({std::string(1, letter)});
}

void write_iteration_line(std::ostream& out, const IterateSlot& s) {
    // After 1P the E fields print with one digit before the point; 0P resets the scale so R is
    // printed by G editing with no scale factor.
    static const fmt::EditList line("(I6,'  Anorm=',1P,E10.4,'  Snorm=',E10.4,'  Eps=',E12.4,'  R=',0P,G11.5)");
    out << line.write({s.iteration, s.ANORM, s.SNORM, s.EPS, s.R});
}

void write_table_head(std::ostream& out) {
    static const fmt::EditList head(
        "(' ',132('-'),/,' :( i , j ):     S0   :',10X,'Ex',9X,':',10X,'Ey',9X,':',10X,'Hx',9X,"
        "':',10X,'Hy',9X,':',10X,'Hz',9X,':',/,' ',132('-'))");
    out << head.write();
}

// Items in table order: IDG, JDG, one conductance, then five complex fields as ten reals, thirteen
// items in all.
fmt::Items row_items(const OutputPoint& p, const PointSample& s, FieldKind kind) {
    fmt::Items items{p.IDG, p.JDG};
    if (kind == FieldKind::Normal) {
        items.emplace_back(s.normal_s);
        for (Complex w : {s.normal_ex, s.normal_ey, s.normal_hx, s.normal_hy, s.normal_hz}) {
            append(items, w);
        }
    } else {
        items.emplace_back(s.S);
        for (Complex w : {s.Ex, s.Ey, s.Hx, s.Hy, s.Hz}) {
            append(items, w);
        }
    }
    return items;
}

void write_field_tables(std::ostream& out, const ReportForms& forms, const std::vector<OutputPoint>& points,
                        const std::array<PolarizationReport, 2>& files, FieldKind kind) {
    for (const PolarizationReport& file : files) {
        write_polarization_line(out, file.letter);
        if (kind == FieldKind::Total) {
            write_iteration_line(out, file.slot);
        }
        write_table_head(out);
        // Sample n is paired with point n, so samples must be set and must hold at least
        // points.size() entries in point order.
        for (std::size_t n = 0; n < points.size(); ++n) {
            // The row form is chosen per point from its indices and is rebuilt for each row.
            const fmt::EditList row = forms.field_row_for(points[n].IDG, points[n].JDG);
            out << row.write(row_items(points[n], (*file.samples)[n], kind));
        }
    }
}

// One record of `list`, with the singular marker after its last column when asked.
void write_line(std::ostream& out, const fmt::EditList& list, const fmt::Items& items, bool singular) {
    std::string line = list.write(items);
    if (singular) {
        // The written line ends with its line end, so the marker goes before the last character
        // and the line still ends with it.
        line.insert(line.size() - 1, kSingularMarker);  // before the line end
    }
    out << line;
}

void write_diagram_row(std::ostream& out, const fmt::EditList& list, std::string_view label, const DirectionRow& row,
                       bool singular) {
    fmt::Items items{std::string(label)};
    // A diagram row is the label followed by every float of the direction row, in the row's order.
    fmt::append(items, std::span<const float>(row));
    write_line(out, list, items, singular);
}

// The four labels of a tensor diagram: Mod_Main, Arg_Main, Mod_Adnl, Arg_Adnl.
using TensorLabels = std::array<std::string_view, 4>;
// The two labels of a vector diagram: Mod, Arg.
using VectorLabels = std::array<std::string_view, 2>;

void write_tensor(std::ostream& out, const ReportForms& forms, std::string_view label, const TensorResult& r,
                  const TensorLabels& labels) {
    const Tensor2& t = r.value;
    fmt::Items items{std::string(label)};
    for (Complex w : {t.xx, t.xy, t.yx, t.yy}) {
        append(items, w);
    }
    // The value line and the four diagram rows all take the tensor's singular flag, so a singular
    // tensor marks five lines.
    write_line(out, forms.tensor_values, items, t.singular);
    write_diagram_row(out, forms.diagram_moduli, labels[0], r.diagram.main.mod, t.singular);
    write_diagram_row(out, forms.diagram_phases, labels[1], r.diagram.main.arg, t.singular);
    write_diagram_row(out, forms.diagram_moduli, labels[2], r.diagram.adnl.mod, t.singular);
    write_diagram_row(out, forms.diagram_phases, labels[3], r.diagram.adnl.arg, t.singular);
}

void write_vector(std::ostream& out, const ReportForms& forms, std::string_view label, const VectorResult& r,
                  const VectorLabels& labels) {
    const Vector2& v = r.value;
    fmt::Items items{std::string(label)};
    append(items, v.x);
    append(items, v.y);
    write_line(out, forms.vector_values, items, v.singular);
    write_diagram_row(out, forms.diagram_moduli, labels[0], r.diagram.mod, v.singular);
    write_diagram_row(out, forms.diagram_phases, labels[1], r.diagram.arg, v.singular);
}

constexpr TensorLabels kImpedanceLabels{
    "Pol.Diag. Mod_Z_Main  :", "Pol.Diag. Arg_Z_Main  :", "Pol.Diag. Mod_Z_Adnl  :", "Pol.Diag. Arg_Z_Adnl  :"};
// Differs from kImpedanceLabels only in the modulus rows (Mod_R); the phase rows keep the Arg_Z
// labels.
constexpr TensorLabels kResistivityLabels{
    "Pol.Diag. Mod_R_Main  :", "Pol.Diag. Arg_Z_Main  :", "Pol.Diag. Mod_R_Adnl  :", "Pol.Diag. Arg_Z_Adnl  :"};
constexpr VectorLabels kTipperLabels{"Pol.Diag. Mod_V       :", "Pol.Diag. Arg_V       :"};
constexpr TensorLabels kBaseTensorLabels{
    "Pol.Diag. Mod_V0_Main :", "Pol.Diag. Arg_V0_Main :", "Pol.Diag. Mod_V0_Adnl :", "Pol.Diag. Arg_V0_Adnl :"};
constexpr VectorLabels kBaseTipperLabels{"Pol.Diag. Mod_V0      :", "Pol.Diag. Arg_V0      :"};

}  // namespace

void write_normal_fields(std::ostream& out, const ReportForms& forms, const std::vector<OutputPoint>& points,
                         const std::array<PolarizationReport, 2>& files) {
    static const fmt::EditList title("(5/,' *************  NORMAL  FIELD  ******************')");
    out << title.write();
    write_field_tables(out, forms, points, files, FieldKind::Normal);
}

void write_total_fields(std::ostream& out, const ReportForms& forms, const std::vector<OutputPoint>& points,
                        const std::array<PolarizationReport, 2>& files) {
    static const fmt::EditList title("(5/,' *************  TOTAL   FIELD  ******************')");
    out << title.write();
    write_field_tables(out, forms, points, files, FieldKind::Total);
}

void write_base_point(std::ostream& out, const OutputPoint& base) {
    const fmt::EditList line("(3/,' <<*   The  base  point  :       I='," + fmt::integer_edit(base.IDG, 3) + ",'   J='," +
                             fmt::integer_edit(base.JDG, 3) + ",'   *>>',/)");
    out << line.write({base.IDG, base.JDG});
}

void write_point_results(std::ostream& out, const ReportForms& forms, const OutputPoint& point,
                         const PointResult& result, bool apparent_resistivity) {
    // Built per call like the base point line; the point name fills the A field after the two
    // indices.
    const fmt::EditList line("(2/,' <<  Point         :  ','   i='," + fmt::integer_edit(point.IDG, 3) + ",'   j='," +
                             fmt::integer_edit(point.JDG, 3) + ",'     ',A,'  >>')");
    out << line.write({point.IDG, point.JDG, point.name});
    // Each transfer function is optional; a point whose result holds none prints only its point
    // line.
    if (result.impedance) {
        // apparent_resistivity changes only the diagram labels; the numbers come unchanged from
        // the result.
        write_tensor(out, forms, "Z_xx, Z_xy, Z_yx, Z_yy:    ", *result.impedance,
                     apparent_resistivity ? kResistivityLabels : kImpedanceLabels);
    }
    if (result.tipper) {
        write_vector(out, forms, "V_zx,     V_zy        :    ", *result.tipper, kTipperLabels);
    }
    if (result.base_tensor) {
        write_tensor(out, forms, "V0xx, V0xy, V0yx, V0yy:    ", *result.base_tensor, kBaseTensorLabels);
    }
    if (result.base_tipper) {
        write_vector(out, forms, "V0zx,     V0zy        :    ", *result.base_tipper, kBaseTipperLabels);
    }
}

}  // namespace sheet::diagram
