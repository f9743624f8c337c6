// The stations of `sheetbatch --stations FILE`: a CSV table of named places where the EDI files
// and the CSV table give the responses, instead of the points of the point deck.
//
//   # comment lines and empty lines are skipped
//   name,x,y                x and y in metres from the grid's centre (x along the grid's first index)
//   "Site 1",-2500,1200
//
// or, when the survey has an origin, `name,lat,lon` with the latitude and longitude in degrees.
// A name may be quoted ("" for a quote inside).
#pragma once
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "batch/survey_origin.hpp"

namespace sheet::batch {

struct Station {
    std::string name;
    PlanePoint at;  // metres from the grid's centre
};

// The stations of a station table. Throws std::invalid_argument "line N: reason" for a line that
// is no station, a missing or unknown header, a name that is empty or longer than 64 characters,
// coordinates in degrees without an origin, and a table without stations.
std::vector<Station> read_station_list(std::istream& in, const std::optional<SurveyOrigin>& origin);

// The grid the stations must lie on.
struct StationGrid {
    int NX = 0;
    int NY = 0;
    double DX = 0.0;  // metres
    double DY = 0.0;
};

// The cell (i, j from 1) that holds a station; a station on an edge between cells takes the one
// further along the axis, on the grid's far edge the last cell. Throws std::invalid_argument
// naming the station when it lies outside the grid.
std::pair<int, int> station_cell(const Station& station, const StationGrid& grid);

}  // namespace sheet::batch
