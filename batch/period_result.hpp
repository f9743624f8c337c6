// The full-precision responses of one period at the response points, the data from which the
// EDI files and the CSV table of a sweep are written. A period's job computes it from its two
// work files; parallel jobs and MPI ranks hand it back as plain data.
#pragma once
#include <array>
#include <complex>
#include <string>
#include <vector>

#include "batch/station_list.hpp"
#include "common/name_field.hpp"
#include "engine/core/solve.hpp"

namespace sheet::batch {

// The transfer functions at one response point, in this suite's convention: time factor
// e^(−iωt), E = Z·H with Z in ohm, Hz = Tzx·Hx + Tzy·Hy.
struct PointTransfer {
    std::string name;  // the point's name as the point deck gives it (trailing blanks removed)
    int i = 0;         // its cell
    int j = 0;
    double x = 0.0;  // its coordinates in metres from the grid's corner: for a point of the point deck the
    double y = 0.0;  // cell centre (i − 0.5)·DX and (j − 0.5)·DY, for a station its own place
    std::array<std::complex<double>, 4> Z{};  // Zxx, Zxy, Zyx, Zyy
    bool Z_singular = false;                  // parallel H fields: Z undefined
    std::array<std::complex<double>, 2> T{};  // Tzx, Tzy
    bool T_singular = false;
};

// The model the sweep runs, as its work files describe it.
struct SweepModel {
    std::string title;  // trailing blanks removed
    int NX = 0;
    int NY = 0;
    double DX = 0.0;  // metres
    double DY = 0.0;
};

struct PeriodResult {
    double period = 0.0;  // seconds
    SweepModel model;
    std::vector<PointTransfer> points;
};

// The result of one period from its two work files (polarizations X and Y, in either order) and
// the point deck of the sweep, with the diagram program's transfer functions at every point of
// the deck (the base-side correction where a name asks for it). `period` is the period as the
// period list gives it. A work file or point deck that cannot be read ends the run with the
// diagram program's messages.
PeriodResult period_result(const NameField& work_x, const NameField& work_y, NameField point_file, double period);

// The result of one period at stations: the transfer functions of the cell that holds each
// station, from the fields as stored (no base-side rule), with the station's own coordinates.
// A station outside the grid throws std::invalid_argument.
PeriodResult station_result(const NameField& work_x, const NameField& work_y, const std::vector<Station>& stations,
                            double period);

// The fields of the X and Y polarizations of one period solved in memory for `model`, whose
// deck has the title `title` (trailing blanks removed).
struct SolvedPeriod {
    const core::Model& model;
    const std::string& title;
    const core::Fields& x;
    const core::Fields& y;
};

// The same results from fields solved in memory: equal, value for value, to those from the work
// files of the same fields.
PeriodResult period_result(const SolvedPeriod& solved, NameField point_file, double period);
PeriodResult station_result(const SolvedPeriod& solved, const std::vector<Station>& stations, double period);

// The response points of the point deck as the sweep's diagram step reads them (name and cell
// only), with its checks made before the first period: every point on the NX by NY grid and
// the base point NBASE among them. Throws FatalError with the diagram program's messages.
std::vector<PointTransfer> deck_response_points(NameField point_file, int NX, int NY);

// A period of the single-precision period list as the decimal it was written as: 0.1F gives 0.1,
// not 0.100000001490116 (the shortest decimal that reads back to the same float).
double decimal_period(float T);

}  // namespace sheet::batch
