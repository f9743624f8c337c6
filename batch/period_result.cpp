/*
 * Builds a PeriodResult for one period, either from the two work files or from fields solved in
 * memory, at the point deck's points or at stations. Each public entry picks a SweepModel, a list
 * of OutputPoints and a FieldsAtPoints source. result_at then turns each point's two polarizations
 * into impedance and tipper with the diagram program's transfer_functions. Point-deck results pass
 * the fields through fields_for_transfer by name. Station results use the stored fields and then
 * replace x and y with the station's own place.
 */
#include "batch/period_result.hpp"

#include <charconv>
#include <fstream>
#include <functional>

#include "common/file_open.hpp"
#include "common/text_input.hpp"
#include "diagram/diagram_work_file.hpp"
#include "diagram/point_deck.hpp"
#include "diagram/point_samples.hpp"
#include "diagram/point_transfer.hpp"
#include "diagram/resistivity.hpp"

namespace sheet::batch {

namespace {

using diagram::OutputPoint;
using diagram::PointFields;

std::string trimmed(std::string text) {
    // Only trailing blanks go. On an all-blank text find_last_not_of gives npos, and npos + 1
    // wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The points of the point deck, checked against the grid, and the deck's base point number.
struct DeckPoints {
    std::vector<OutputPoint> points;
    int NBASE = 0;
};

DeckPoints deck_points(NameField& name, int NX, int NY) {
    std::ifstream stream;
    // deck_points takes the name by non-const reference for OPEN_DATA, which is why the public
    // entries take point_file by value and pass their own copy.
    OPEN_DATA(stream, name);
    TextInput text(stream, "point file");
    const diagram::PointDeck deck = diagram::read_point_deck(text);
    diagram::PointList list = diagram::point_list(deck);
    diagram::check_point_indices(list.points, NX, NY);
    return {std::move(list.points), deck.NBASE};
}

// The transfer functions at cell (IDG, JDG) of `p` from `fields`.
PointTransfer point_transfer(const OutputPoint& p, const PointFields& fields, const SweepModel& model,
                             const diagram::DirectionTables& dirs) {
    diagram::TransferSwitches switches;
    switches.I_Zij = true;
    switches.I_V3i = true;
    // The same `fields` serves as both arguments, since it holds the X and Y polarizations
    // together. Only the impedance (I_Zij) and tipper (I_V3i) switches are set, and these are the
    // two parts read below.
    const diagram::PointResult r = diagram::transfer_functions(fields, fields, switches, dirs, 1.0F);
    const diagram::Tensor2& z = r.impedance->value;
    const diagram::Vector2& t = r.tipper->value;
    PointTransfer out;
    out.name = trimmed(p.name);
    out.i = p.IDG;
    out.j = p.JDG;
    // The cell centre from a 1-based index: cell 3 with DX = 500 m gives x = (3 − 0.5)·500 = 1250
    // m.
    out.x = (p.IDG - 0.5) * model.DX;
    out.y = (p.JDG - 0.5) * model.DY;
    out.Z = {std::complex<double>(z.xx), std::complex<double>(z.xy), std::complex<double>(z.yx),
             std::complex<double>(z.yy)};
    out.Z_singular = z.singular;
    out.T = {std::complex<double>(t.x), std::complex<double>(t.y)};
    out.T_singular = t.singular;
    return out;
}

// The stored fields of both polarizations at each of the points.
using FieldsAtPoints = std::function<std::vector<PointFields>(const std::vector<OutputPoint>& points)>;

// The result at `points` of `model`, each point with the fields its name asks for (`by_name`: the
// diagram program's base-side rule) or as stored.
PeriodResult result_at(const SweepModel& model, const std::vector<OutputPoint>& points,
                       const FieldsAtPoints& fields_at, bool by_name, double period) {
    diagram::check_point_indices(points, model.NX, model.NY);
    // fields_at is called once for all the points, and stored[n] belongs to points[n], so the loop
    // below indexes both lists by n.
    const std::vector<PointFields> stored = fields_at(points);
    // The direction tables are built once per result and shared by every point.
    const diagram::DirectionTables dirs = diagram::make_direction_tables();
    PeriodResult result;
    result.period = period;
    result.model = model;
    for (std::size_t n = 0; n < points.size(); ++n) {
        const PointFields fields = by_name ? diagram::fields_for_transfer(stored[n], points[n].name) : stored[n];
        result.points.push_back(point_transfer(points[n], fields, result.model, dirs));
    }
    return result;
}

// The two work files of a period, opened for the results.
struct WorkPair {
    WorkPair(const NameField& work_x, const NameField& work_y)
        : x(work_x, StoreNameRule::CutAtFirstBlank), y(work_y, StoreNameRule::CutAtFirstBlank) {}

    SweepModel model() {
        // The model comes from the X file's header alone. The Y header is not compared with it
        // here.
        const WorkHead& h = x.short_header();
        return {trimmed(h.title), h.NX, h.NY, h.DX, h.DY};
    }
    std::vector<PointFields> fields_at(const std::vector<OutputPoint>& points) {
        // The NY of the X header serves for the samples of both files.
        const int NY = x.short_header().NY;
        const std::vector<diagram::PointSample> sx = diagram::gather_samples(x, NY, points);
        const std::vector<diagram::PointSample> sy = diagram::gather_samples(y, NY, points);
        std::vector<PointFields> fields;
        for (std::size_t n = 0; n < points.size(); ++n) {
            fields.push_back({diagram::total_fields(sx[n]), diagram::total_fields(sy[n])});
        }
        return fields;
    }

    diagram::DiagramWorkFile x;
    diagram::DiagramWorkFile y;
};

// The fields of one polarization solved in memory at cell (IDG, JDG), as its work file stores them.
diagram::PolarizationFields solved_fields(const core::Model& model, const core::Fields& f, const OutputPoint& p) {
    // One flat index k serves for the conductivity array model.S and for every field component.
    const std::size_t k = diagram::plane_index(p, f.grid.NY);
    return {model.S[k], f.Ex[k], f.Ey[k], f.Hx[k], f.Hy[k], f.Hz[k]};
}

FieldsAtPoints solved_fields_at(const SolvedPeriod& solved) {
    // The lambda holds `solved` by reference, so it must not outlive it. Both callers use it only
    // inside their call to result_at.
    return [&solved](const std::vector<OutputPoint>& points) {
        std::vector<PointFields> fields;
        for (const OutputPoint& p : points) {
            fields.push_back({solved_fields(solved.model, solved.x, p), solved_fields(solved.model, solved.y, p)});
        }
        return fields;
    };
}

SweepModel model_of(const SolvedPeriod& solved) {
    const core::Grid& g = solved.model.grid;
    return {solved.title, g.NX, g.NY, g.DX, g.DY};
}

// The cells of the stations on the grid of `model`.
std::vector<OutputPoint> station_points(const std::vector<Station>& stations, const SweepModel& m) {
    std::vector<OutputPoint> points;
    for (const Station& s : stations) {
        const auto [i, j] = station_cell(s, StationGrid{m.NX, m.NY, m.DX, m.DY});
        points.push_back({s.name, i, j});
    }
    return points;
}

// A station's result carries the station's own place, in metres from the grid's corner.
void place_stations(PeriodResult& result, const std::vector<Station>& stations) {
    const SweepModel& grid = result.model;
    for (std::size_t n = 0; n < stations.size(); ++n) {
        // Adding half the grid's extent to the station's place gives metres from the corner. For
        // example, NX = 40 and DX = 250 give 5000 m. points[n] matches stations[n] because
        // station_points keeps station order and result_at keeps point order.
        result.points[n].x = stations[n].at.x + 0.5 * grid.NX * grid.DX;
        result.points[n].y = stations[n].at.y + 0.5 * grid.NY * grid.DY;
    }
}

}  // namespace

PeriodResult period_result(const NameField& work_x, const NameField& work_y, NameField point_file, double period) {
    WorkPair work(work_x, work_y);
    const SweepModel model = work.model();
    // Only the points are kept. The base point is not checked here; deck_response_points makes
    // that check.
    const std::vector<OutputPoint> points = deck_points(point_file, model.NX, model.NY).points;
    return result_at(model, points, [&](const auto& p) { return work.fields_at(p); }, true, period);
}

PeriodResult station_result(const NameField& work_x, const NameField& work_y, const std::vector<Station>& stations,
                            double period) {
    WorkPair work(work_x, work_y);
    const SweepModel model = work.model();
    PeriodResult result =
        result_at(model, station_points(stations, model), [&](const auto& p) { return work.fields_at(p); }, false,
                  period);
    // This must come after result_at, since it overwrites the cell centres point_transfer set.
    place_stations(result, stations);
    return result;
}

PeriodResult period_result(const SolvedPeriod& solved, NameField point_file, double period) {
    const SweepModel model = model_of(solved);
    const std::vector<OutputPoint> points = deck_points(point_file, model.NX, model.NY).points;
    return result_at(model, points, solved_fields_at(solved), true, period);
}

PeriodResult station_result(const SolvedPeriod& solved, const std::vector<Station>& stations, double period) {
    const SweepModel model = model_of(solved);
    PeriodResult result = result_at(model, station_points(stations, model), solved_fields_at(solved), false, period);
    place_stations(result, stations);
    return result;
}

std::vector<PointTransfer> deck_response_points(NameField point_file, int NX, int NY) {
    const DeckPoints deck = deck_points(point_file, NX, NY);
    // Called for its check of NBASE against the point count. The index it gives back is not used.
    diagram::base_point_index(deck.NBASE, deck.points.size());
    std::vector<PointTransfer> points;
    for (const OutputPoint& p : deck.points) {
        PointTransfer point;
        point.name = trimmed(p.name);
        point.i = p.IDG;
        point.j = p.JDG;
        // Only name and cell are filled; x, y, Z and T keep their zero defaults.
        points.push_back(std::move(point));
    }
    return points;
}

double decimal_period(float T) {
    char text[32];
    // to_chars with no format writes the shortest text that reads back to the same float, and 32
    // chars holds any float. from_chars then parses that text as a double.
    const auto end = std::to_chars(text, text + sizeof text, T).ptr;
    double period = 0.0;
    std::from_chars(text, end, period);
    return period;
}

}  // namespace sheet::batch
