/*
 * Writes the response table as CSV: two comment lines, a header row, then rows grouped by point
 * with one row per period. Complex values are conjugated on the way out. Places are turned into
 * offsets from the grid centre and into latitude and longitude through the optional origin.
 */
#include "batch/response_csv.hpp"

#include <charconv>
#include <string_view>

#include "batch/station_place.hpp"
#include "common/text_encoding.hpp"
#include "engine/core/mt_quantities.hpp"

namespace sheet::batch {

namespace {

constexpr std::string_view kConventionLine =
    "# time factor exp(+i omega t) (the MT convention: every complex value the conjugate of the modelling "
    "value, phase = atan2(Im Z, Re Z), +45 xy and -135 yx over a uniform half-space); E = Z H with Z in ohm "
    "(E in V/m, H in A/m); Hz = Tzx Hx + Tzy Hy; x along the grid's first index, y along its second, z down; "
    "x_m and y_m in metres from the grid centre (the cell of the point holds it; responses are cell "
    "averages); rhoa in ohm m, phases in degrees; lat_deg and lon_deg WGS84";

constexpr std::string_view kHeaderRow =
    "point,i,j,x_m,y_m,period_s,Zxx_re,Zxx_im,Zxy_re,Zxy_im,Zyx_re,Zyx_im,Zyy_re,Zyy_im,"
    "Tzx_re,Tzx_im,Tzy_re,Tzy_im,rhoa_xy,phase_xy,rhoa_yx,phase_yx,lat_deg,lon_deg\n";

// The end of the comment line: where the positions come from.
std::string origin_note(const std::optional<SurveyOrigin>& origin) {
    // Without an origin the positions still come out, but relative to 0N 0E, and this note says
    // so.
    if (!origin) return " with the grid centre put at 0N 0E and x north (no origin given: relative places only)";
    return " with the grid centre at " + std::to_string(origin->centre.latitude) + "N " +
           std::to_string(origin->centre.longitude) + "E and x at azimuth " + std::to_string(origin->azimuth) +
           " deg east of north";
}

// A number with 9 significant digits, as the shortest form a reader takes back unchanged.
std::string number(double v) {
    char buffer[32];
    // Scientific with precision 8 gives 1 + 8 = 9 significant digits: 1234.5 becomes
    // 1.23450000e+03.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 8).ptr;
    return std::string(buffer, end);
}

// Degrees with 8 decimals (a millimetre).
std::string degrees(double v) {
    char buffer[32];
    // Eight fixed decimals: 1e-8 of a degree of latitude is about 1.1 mm.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 8).ptr;
    return std::string(buffer, end);
}

// A text field as valid UTF-8 on one line, quoted with its quotes doubled.
std::string csv_text(std::string_view text) {
    std::string q = "\"";
    // Each quote is doubled after it is copied, so a"b becomes "a""b".
    for (char c : utf8_text(text)) {
        q += c;
        if (c == '"') q += '"';
    }
    return q + '"';
}

// Two fields, empty when the transfer function is singular.
void append_pair(std::string& row, double a, double b, bool singular) {
    row += ',';
    // A singular value leaves both fields empty but keeps both commas, so every row has the same
    // number of columns.
    if (!singular) row += number(a);
    row += ',';
    if (!singular) row += number(b);
}

void append_complex(std::string& row, std::complex<double> v, bool singular) {
    append_pair(row, v.real(), v.imag(), singular);
}

void append_resistivity(std::string& row, std::complex<double> Z, double period, bool singular) {
    append_pair(row, core::apparent_resistivity(Z, period), core::impedance_phase(Z), singular);
}

std::string csv_row(const PointTransfer& p, const PeriodResult& period, const std::optional<SurveyOrigin>& origin) {
    const PlanePoint at = centre_offset(period.model, p);
    std::string row = csv_text(p.name) + "," + std::to_string(p.i) + "," + std::to_string(p.j) + "," + number(at.x) +
                      "," + number(at.y) + "," + number(period.period);
    // std::conj turns each modelling value, time factor e^(−iωt), into the e^(+iωt) value the
    // header promises.
    for (const std::complex<double>& z : p.Z) append_complex(row, std::conj(z), p.Z_singular);
    for (const std::complex<double>& t : p.T) append_complex(row, std::conj(t), p.T_singular);
    // Z[1] and Z[2] are Zxy and Zyx in PointTransfer's order. They are passed before conjugation,
    // along with the period in seconds.
    append_resistivity(row, p.Z[1], period.period, p.Z_singular);
    append_resistivity(row, p.Z[2], period.period, p.Z_singular);
    const GeoPosition place = station_position(origin, period.model, p);
    row += "," + degrees(place.latitude) + "," + degrees(place.longitude);
    return row + '\n';
}

}  // namespace

void write_response_csv(std::ostream& out, const std::vector<PeriodResult>& periods,
                        const std::optional<SurveyOrigin>& origin) {
    out << kConventionLine << origin_note(origin) << '\n';
    if (!periods.empty()) out << "# model: " << utf8_text(periods.front().model.title) << '\n';
    out << kHeaderRow;
    // The point count comes from the first period. A later period with fewer points just skips the
    // rows it lacks.
    const std::size_t points = periods.empty() ? 0 : periods.front().points.size();
    // Points form the outer loop and periods the inner one, so each point's rows stay together in
    // sweep order.
    for (std::size_t p = 0; p < points; ++p) {
        for (const PeriodResult& period : periods) {
            if (p < period.points.size()) out << csv_row(period.points[p], period, origin);
        }
    }
}

}  // namespace sheet::batch
