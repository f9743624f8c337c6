// The data of an inversion from the EDI files of a survey: the stations placed in the model's
// grid through the survey's origin, the periods chosen, the values turned into the grid's axes.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "batch/survey_origin.hpp"
#include "invert/data.hpp"
#include "sheetinvert/edi_reader.hpp"

namespace sheet::inversion {

struct SurveyStation {
    std::string name;
    core::Cell cell;
    batch::PlanePoint at;  // metres from the grid's centre
};

struct Survey {
    std::vector<SurveyStation> stations;
    invert::Data data;
    // For each period and each of its StationData, the index of its station.
    std::vector<std::vector<std::size_t>> members;
};

// Periods within this relative distance are one period.
inline constexpr double kPeriodTolerance = 5e-3;

// Every period of the stations, ascending, near ones merged.
std::vector<double> all_periods(const std::vector<EdiStation>& stations);

// The survey of `stations` (read from `files`, for messages) on `grid`, its centre at `origin`,
// for `periods` (each must be found in one file at least). EdiError for a station without a place
// or off the grid, and for a period that no file holds.
Survey survey_data(const std::vector<EdiStation>& stations, const std::vector<std::string>& files,
                   const core::Grid& grid, const batch::SurveyOrigin& origin, const std::vector<double>& periods);

}  // namespace sheet::inversion
