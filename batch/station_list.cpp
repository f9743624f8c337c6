/*
 * Reads the station table line by line. Blank lines and '#' lines are skipped, the first other
 * line must be a header choosing metres or degrees, and each later line is split by a small CSV
 * reader into three fields that become a Station. Degrees are converted to plane metres through
 * the survey origin. station_cell turns a station's offset from the grid centre into cell indices
 * counted from 1. Every fault throws std::invalid_argument starting with the line number.
 */
#include "batch/station_list.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "common/name_field.hpp"
#include "common/text_input.hpp"

namespace sheet::batch {

namespace {

// Matches the 64 in the refusal message of station_of.
constexpr std::size_t kLongestName = 64;

enum class Columns { Metres, Degrees };

[[noreturn]] void refuse(int line, const std::string& reason) {
    throw std::invalid_argument("line " + std::to_string(line) + ": " + reason);
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    // Carriage returns are trimmed too, so lines ending in CR LF read like plain ones.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The fields of one CSV line, blanks around unquoted fields removed.
std::vector<std::string> csv_fields(const std::string& line, int number) {
    std::vector<std::string> fields;
    std::string field;
    // quoted means the reader is inside the quotes; was_quoted means the field began with a quote,
    // so only blanks may follow its closing quote.
    bool quoted = false, was_quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (k + 1 < line.size() && line[k + 1] == '"') {
                field += '"';
                ++k;
            } else {
                quoted = false;
            }
        } else if (c == '"' && trimmed(field).empty() && !was_quoted) {
            field.clear();
            quoted = was_quoted = true;
        } else if (c == ',') {
            // A quoted field keeps its blanks; an unquoted one is trimmed.
            fields.push_back(was_quoted ? field : trimmed(field));
            field.clear();
            was_quoted = false;
        } else if (was_quoted && c != ' ' && c != '\t' && c != '\r') {
            refuse(number, "text after a quoted name");
        } else if (!was_quoted) {
            field += c;
        }
    }
    if (quoted) refuse(number, "a quote is not closed");
    fields.push_back(was_quoted ? field : trimmed(field));
    return fields;
}

Columns header_columns(const std::vector<std::string>& fields, int number) {
    std::vector<std::string> names;
    for (const std::string& f : fields) names.push_back(LOWCASE(f));
    // The columns must come exactly in this order and number; "name,y,x" is refused.
    if (names == std::vector<std::string>{"name", "x", "y"}) return Columns::Metres;
    if (names == std::vector<std::string>{"name", "lat", "lon"}) return Columns::Degrees;
    refuse(number, "the first line must be the header name,x,y (metres from the grid centre) or name,lat,lon");
}

double number_field(const std::string& text, const char* what, int number) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    // The whole field must parse: "12m" stops early and is refused, and isfinite refuses the "inf"
    // and "nan" that from_chars accepts.
    const auto [stop, error] = std::from_chars(text.data(), end, v);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(v)) {
        refuse(number, std::string(what) + " '" + shown_in_message(text) + "' is no number");
    }
    return v;
}

Station station_of(const std::vector<std::string>& fields, Columns columns, const std::optional<SurveyOrigin>& origin,
                   int number) {
    if (fields.size() != 3)
        refuse(number, "a station is name and two numbers, not " + std::to_string(fields.size()) + " fields");
    Station s;
    s.name = fields[0];
    if (s.name.empty()) refuse(number, "a station needs a name");
    if (s.name.size() > kLongestName) refuse(number, "a station name has at most 64 characters");
    if (columns == Columns::Metres) {
        s.at = {number_field(fields[1], "x", number), number_field(fields[2], "y", number)};
        return s;
    }
    const GeoPosition place{number_field(fields[1], "lat", number), number_field(fields[2], "lon", number)};
    // Latitudes are checked before conversion; 89.5 is refused even when the origin could place
    // it.
    if (std::abs(place.latitude) > 89.0) refuse(number, "a latitude lies outside -89 ... 89");
    try {
        // origin is present here because read_station_list refuses degrees without an origin when
        // it reads the header.
        s.at = plane_point_of(*origin, place);
    } catch (const std::invalid_argument& error) {
        refuse(number, error.what());
    }
    return s;
}

}  // namespace

std::vector<Station> read_station_list(std::istream& in, const std::optional<SurveyOrigin>& origin) {
    std::vector<Station> stations;
    std::optional<Columns> columns;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = trimmed(line);
        // The comment test uses the trimmed text, so an indented '#' also skips the line; skipped
        // lines still count in the line numbers.
        if (text.empty() || text.front() == '#') continue;
        const std::vector<std::string> fields = csv_fields(text, number);
        if (!columns) {
            columns = header_columns(fields, number);
            if (*columns == Columns::Degrees && !origin) {
                refuse(number, "stations in degrees need the survey's origin (--origin LAT,LON[,AZ])");
            }
            continue;
        }
        stations.push_back(station_of(fields, *columns, origin, number));
    }
    // A table with only a header, or with no lines at all, is refused.
    if (stations.empty()) throw std::invalid_argument("the table holds no station");
    return stations;
}

std::pair<int, int> station_cell(const Station& station, const StationGrid& grid) {
    const auto cell = [&](double offset, int n, double size) {
        // Shifts from the centre to the lower corner: with n = 10 and size 100, offset -250 gives
        // 250, which falls in cell 3, and offset 500 gives 1000, which would be cell 11 and is
        // clamped to 10.
        const double from_corner = offset + 0.5 * n * size;
        // Written as a negation so that a NaN offset is also refused.
        if (!(from_corner >= 0.0 && from_corner <= n * size)) {
            throw std::invalid_argument("station " + station.name + " lies outside the grid");
        }
        return std::min(n, static_cast<int>(std::floor(from_corner / size)) + 1);
    };
    return {cell(station.at.x, grid.NX, grid.DX), cell(station.at.y, grid.NY, grid.DY)};
}

}  // namespace sheet::batch
