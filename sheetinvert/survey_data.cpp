/*
 * Builds the inversion's data from EDI stations that have already been read. Each station is
 * placed in a grid cell through the survey origin. Then, for every chosen period, one StationData
 * is gathered for each station that has that period, and members records which station each entry
 * came from. Periods match within a relative tolerance.
 */
#include "sheetinvert/survey_data.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "batch/station_list.hpp"

namespace sheet::inversion {

namespace {

// The tolerance is relative to the larger period. 10 and 10.04 match (0.04 ≤ 0.0502), while 10 and
// 10.06 do not.
bool same_period(double a, double b) { return std::abs(a - b) <= kPeriodTolerance * std::max(a, b); }

std::string metres_text(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

// Errors from placing the station are rethrown as EdiError with the file name. The off-grid
// message gives the offsets rounded to whole metres.
SurveyStation place_station(const EdiStation& s, const std::string& file, const core::Grid& g,
                            const batch::SurveyOrigin& origin) {
    if (!s.place) throw EdiError(file + ": the station has no place (REFLAT/REFLONG or LAT/LONG)");
    batch::PlanePoint at;
    try {
        at = batch::plane_point_of(origin, *s.place);
    } catch (const std::invalid_argument& e) {
        throw EdiError(file + ": " + e.what());
    }
    try {
        const auto [i, j] = batch::station_cell({s.name, at}, {g.NX, g.NY, g.DX, g.DY});
        return {s.name, {i, j}, at};
    } catch (const std::invalid_argument&) {
        throw EdiError(file + ": the station lies off the grid, " + metres_text(at.x) + " m along x and " +
                       metres_text(at.y) + " m along y from its centre (is --origin right?)");
    }
}

invert::StationData station_data(const EdiSample& x, core::Cell cell) {
    return {cell, x.has_Z, x.has_T, x.Z, x.Z_error, x.T, x.T_error};
}

}  // namespace

// After sorting, each period is compared with the last one kept. For 10, 10.04 and 10.08 the
// result is 10 and 10.08, since 10.04 merges into 10 but 10.08 is too far from 10.
std::vector<double> all_periods(const std::vector<EdiStation>& stations) {
    std::vector<double> periods;
    for (const EdiStation& s : stations)
        for (const EdiSample& x : s.samples) periods.push_back(x.period);
    std::sort(periods.begin(), periods.end());
    std::vector<double> merged;
    for (const double T : periods)
        if (merged.empty() || !same_period(merged.back(), T)) merged.push_back(T);
    return merged;
}

Survey survey_data(const std::vector<EdiStation>& stations, const std::vector<std::string>& files,
                   const core::Grid& grid, const batch::SurveyOrigin& origin, const std::vector<double>& periods) {
    Survey survey;
    for (std::size_t k = 0; k < stations.size(); ++k)
        survey.stations.push_back(place_station(stations[k], files[k], grid, origin));
    for (const double T : periods) {
        invert::PeriodData p{static_cast<float>(T), {}};
        std::vector<std::size_t> members;
        // A station gives at most one entry per period: the first matching sample that has Z or T,
        // with its values turned into grid axes by the origin's azimuth. A sample that has neither
        // is passed over.
        for (std::size_t k = 0; k < stations.size(); ++k)
            for (const EdiSample& x : stations[k].samples)
                if (same_period(x.period, T) && (x.has_Z || x.has_T)) {
                    p.stations.push_back(station_data(in_axes(x, origin.azimuth), survey.stations[k].cell));
                    members.push_back(k);
                    break;
                }
        // A requested period that no station holds stops the run, since it would contribute no
        // data.
        if (p.stations.empty()) {
            std::ostringstream text;
            text << "the period " << T << " s is in none of the EDI files";
            throw EdiError(text.str());
        }
        survey.data.push_back(std::move(p));
        survey.members.push_back(std::move(members));
    }
    return survey;
}

}  // namespace sheet::inversion
