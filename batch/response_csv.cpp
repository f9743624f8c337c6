#include "batch/response_csv.hpp"

#include <charconv>
#include <string_view>

#include "common/text_encoding.hpp"
#include "export/mt_quantities.hpp"

namespace sheet::batch {

namespace {

constexpr std::string_view kConventionLine =
    "# time factor exp(-i omega t); E = Z H with Z in ohm (E in V/m, H in A/m); Hz = Tzx Hx + Tzy Hy; "
    "x north (grid x), y east, z down, coordinates of the cell centre in metres; rhoa in ohm m; "
    "phase in degrees of the exp(+i omega t) impedance as MT software quotes it (+45 xy and -135 yx over a "
    "uniform half-space); empty fields: singular transfer function (parallel magnetic fields)\n";

constexpr std::string_view kHeaderRow =
    "point,i,j,x_m,y_m,period_s,Zxx_re,Zxx_im,Zxy_re,Zxy_im,Zyx_re,Zyx_im,Zyy_re,Zyy_im,"
    "Tzx_re,Tzx_im,Tzy_re,Tzy_im,rhoa_xy,phase_xy,rhoa_yx,phase_yx\n";

// A number with 9 significant digits, as the shortest form a reader takes back unchanged.
std::string number(double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 8).ptr;
    return std::string(buffer, end);
}

// A text field as valid UTF-8 on one line, quoted with its quotes doubled.
std::string csv_text(std::string_view text) {
    std::string q = "\"";
    for (char c : utf8_text(text)) {
        q += c;
        if (c == '"') q += '"';
    }
    return q + '"';
}

// Two fields, empty when the transfer function is singular.
void append_pair(std::string& row, double a, double b, bool singular) {
    row += ',';
    if (!singular) row += number(a);
    row += ',';
    if (!singular) row += number(b);
}

void append_complex(std::string& row, std::complex<double> v, bool singular) {
    append_pair(row, v.real(), v.imag(), singular);
}

void append_resistivity(std::string& row, std::complex<double> Z, double period, bool singular) {
    append_pair(row, exporter::apparent_resistivity(Z, period), exporter::impedance_phase(Z), singular);
}

std::string csv_row(const PointTransfer& p, double period) {
    std::string row = csv_text(p.name) + "," + std::to_string(p.i) + "," + std::to_string(p.j) + "," + number(p.x) +
                      "," + number(p.y) + "," + number(period);
    for (const std::complex<double>& z : p.Z) append_complex(row, z, p.Z_singular);
    for (const std::complex<double>& t : p.T) append_complex(row, t, p.T_singular);
    append_resistivity(row, p.Z[1], period, p.Z_singular);
    append_resistivity(row, p.Z[2], period, p.Z_singular);
    return row + '\n';
}

}  // namespace

void write_response_csv(std::ostream& out, const std::vector<PeriodResult>& periods) {
    out << kConventionLine << kHeaderRow;
    const std::size_t points = periods.empty() ? 0 : periods.front().points.size();
    for (std::size_t p = 0; p < points; ++p) {
        for (const PeriodResult& period : periods) {
            if (p < period.points.size()) out << csv_row(period.points[p], period.period);
        }
    }
}

}  // namespace sheet::batch
