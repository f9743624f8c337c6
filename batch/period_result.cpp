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
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The transfer functions at cell (IDG, JDG) of `p` from `fields`.
PointTransfer point_transfer(const OutputPoint& p, const PointFields& fields, const SweepModel& model,
                             const diagram::DirectionTables& dirs) {
    diagram::TransferSwitches switches;
    switches.I_Zij = true;
    switches.I_V3i = true;
    const diagram::PointResult r = diagram::transfer_functions(fields, fields, switches, dirs, 1.0F);
    const diagram::Tensor2& z = r.impedance->value;
    const diagram::Vector2& t = r.tipper->value;
    PointTransfer out;
    out.name = trimmed(p.name);
    out.i = p.IDG;
    out.j = p.JDG;
    out.x = (p.IDG - 0.5) * model.DX;
    out.y = (p.JDG - 0.5) * model.DY;
    out.Z = {std::complex<double>(z.xx), std::complex<double>(z.xy), std::complex<double>(z.yx),
             std::complex<double>(z.yy)};
    out.Z_singular = z.singular;
    out.T = {std::complex<double>(t.x), std::complex<double>(t.y)};
    out.T_singular = t.singular;
    return out;
}

// The points of a result, from the model of its work files.
using PointsOfModel = std::function<std::vector<OutputPoint>(const SweepModel&)>;

// The result at the points `points_of` gives, each with the fields its name asks for (`by_name`:
// the diagram program's base-side rule) or as stored.
PeriodResult result_at(const NameField& work_x, const NameField& work_y, const PointsOfModel& points_of, bool by_name,
                       double period) {
    const StoreNameRule rule = StoreNameRule::CutAtFirstBlank;
    diagram::DiagramWorkFile x(work_x, rule);
    diagram::DiagramWorkFile y(work_y, rule);
    const WorkHead& h = x.short_header();

    PeriodResult result;
    result.period = period;
    result.model = {trimmed(h.title), h.NX, h.NY, h.DX, h.DY};
    const std::vector<OutputPoint> points = points_of(result.model);
    diagram::check_point_indices(points, h.NX, h.NY);
    const std::vector<diagram::PointSample> sx = diagram::gather_samples(x, h.NY, points);
    const std::vector<diagram::PointSample> sy = diagram::gather_samples(y, h.NY, points);
    const diagram::DirectionTables dirs = diagram::make_direction_tables();
    for (std::size_t n = 0; n < points.size(); ++n) {
        const PointFields stored{diagram::total_fields(sx[n]), diagram::total_fields(sy[n])};
        const PointFields fields = by_name ? diagram::fields_for_transfer(stored, points[n].name) : stored;
        result.points.push_back(point_transfer(points[n], fields, result.model, dirs));
    }
    return result;
}

}  // namespace

PeriodResult period_result(const NameField& work_x, const NameField& work_y, NameField point_file, double period) {
    std::ifstream stream;
    OPEN_DATA(stream, point_file);
    TextInput deck(stream, "point file");
    const std::vector<OutputPoint> points = diagram::point_list(diagram::read_point_deck(deck)).points;
    return result_at(
        work_x, work_y, [&](const SweepModel&) { return points; }, true, period);
}

PeriodResult station_result(const NameField& work_x, const NameField& work_y, const std::vector<Station>& stations,
                            double period) {
    const auto cells = [&](const SweepModel& m) {
        std::vector<OutputPoint> points;
        for (const Station& s : stations) {
            const auto [i, j] = station_cell(s, StationGrid{m.NX, m.NY, m.DX, m.DY});
            points.push_back({s.name, i, j});
        }
        return points;
    };
    PeriodResult result = result_at(work_x, work_y, cells, false, period);
    const SweepModel& grid = result.model;
    for (std::size_t n = 0; n < stations.size(); ++n) {
        result.points[n].x = stations[n].at.x + 0.5 * grid.NX * grid.DX;
        result.points[n].y = stations[n].at.y + 0.5 * grid.NY * grid.DY;
    }
    return result;
}

double decimal_period(float T) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, T).ptr;
    double period = 0.0;
    std::from_chars(text, end, period);
    return period;
}

}  // namespace sheet::batch
