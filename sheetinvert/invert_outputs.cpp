/*
 * Writes a finished inversion into a folder: the recovered model as deck text, the iteration
 * history as CSV, one predicted EDI file per station, and gnuplot pictures of the conductance map
 * and of some stations' curves. A failure to write a text or EDI file propagates as an exception.
 * Pictures are best effort: a failure to draw one is reported on the warnings stream. The survey's
 * members table maps each period's StationData back to a station index. Both the EDI output and
 * the curves use it to rebuild per-station series from per-period data.
 */
#include "sheetinvert/invert_outputs.hpp"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "batch/edi_file.hpp"
#include "engine/core/mt_quantities.hpp"
#include "engine/model/deck_model.hpp"
#include "export/gnuplot_run.hpp"
#include "export/picture_curves.hpp"
#include "export/picture_maps.hpp"

namespace sheet::inversion {

namespace {

// The stream is checked only after close, so a failed open, write or flush all end in the same
// runtime_error.
void write_text(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    out.close();
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

// A period's responses at every station, singular where the station has no data at that period.
batch::PeriodResult period_result(const InversionOutcome& o, std::size_t p) {
    // Every station starts out singular, so a station with no data at this period is written that
    // way. members[p][k] then names the station whose predicted values sit at index k.
    const core::Grid& g = o.model.grid;
    batch::PeriodResult r;
    r.period = o.survey.data[p].period;
    r.model = {o.title, g.NX, g.NY, g.DX, g.DY};
    for (const SurveyStation& s : o.survey.stations) {
        batch::PointTransfer t;
        t.name = s.name;
        t.i = s.cell.i;
        t.j = s.cell.j;
        // Shifts the station from the grid centre to the grid corner. With NX = 40 and DX = 500,
        // the shift is 10000 m, so a station at x = -2000 gets x = 8000.
        t.x = s.at.x + 0.5 * g.NX * g.DX;
        t.y = s.at.y + 0.5 * g.NY * g.DY;
        t.Z_singular = t.T_singular = true;
        r.points.push_back(t);
    }
    const std::vector<std::size_t>& members = o.survey.members[p];
    for (std::size_t k = 0; k < members.size(); ++k) {
        batch::PointTransfer& t = r.points[members[k]];
        t.Z = o.predicted[p].stations[k].Z;
        t.T = o.predicted[p].stations[k].T;
        t.Z_singular = t.T_singular = false;
    }
    return r;
}

// The stems come from the first period's points. Every period lists all stations in survey order,
// so index s is the same station in each period. The folder is created if it is missing.
void write_predicted_edi(const InversionOutcome& o, const std::filesystem::path& folder) {
    std::vector<batch::PeriodResult> periods;
    for (std::size_t p = 0; p < o.survey.data.size(); ++p) periods.push_back(period_result(o, p));
    const batch::EdiSettings settings{o.origin, o.floor_Z, batch::today()};
    const std::vector<std::string> stems = batch::edi_file_stems(periods.front().points);
    std::filesystem::create_directory(folder);
    for (std::size_t s = 0; s < stems.size(); ++s)
        write_text(folder / (stems[s] + ".edi"), batch::edi_text(periods, s, stems[s], settings));
}

// Any exception while drawing becomes a warning line naming the PNG, so one failed picture does
// not stop the others.
void draw(const exporter::PictureNames& names, const exporter::PictureText& text, std::ostream& warnings) {
    try {
        exporter::make_picture(names, text, exporter::environment_search_path());
    } catch (const std::exception& e) {
        warnings << "sheetinvert: " << names.png.filename().string() << " not drawn: " << e.what() << '\n';
    }
}

void conductance_picture(const InversionOutcome& o, const std::filesystem::path& folder, std::ostream& warnings) {
    const core::Grid& g = o.model.grid;
    exporter::PlaneMap map;
    map.caption = {o.title, std::nullopt};
    map.grid = {g.NX, g.NY, g.DX, g.DY};
    map.subject = "recovered sheet conductance S, stations marked";
    map.values = o.model.S;
    map.scale = exporter::colour_scale(map.values, exporter::ScaleKind::logarithmic, "S (siemens)");
    // Cells are one-based, as the default region 1..NX, 1..NY shows, so the marks are shifted to
    // zero-based indices.
    for (const SurveyStation& s : o.survey.stations) map.marked_cells.emplace_back(s.cell.i - 1, s.cell.j - 1);
    map.marks = "stations";
    const exporter::PictureNames names = exporter::picture_names(folder / "conductance.png");
    draw(names, exporter::plane_map_picture(map, names, {}), warnings);
}

// The sounding of one station from the periods' data.
exporter::SoundingPoint sounding(const InversionOutcome& o, const invert::Data& data, std::size_t station,
                                 const std::string& name) {
    // Works for observed and predicted data alike, since both share the members table. Only
    // entries that have Z are used, each giving apparent resistivity and phase of Z[1] and Z[2] at
    // its period.
    exporter::SoundingPoint point{name, {}};
    for (std::size_t p = 0; p < data.size(); ++p) {
        const std::vector<std::size_t>& members = o.survey.members[p];
        for (std::size_t k = 0; k < members.size(); ++k) {
            if (members[k] != station || !data[p].stations[k].has_Z) continue;
            const auto& Z = data[p].stations[k].Z;
            const double T = data[p].period;
            point.samples.push_back({T, core::apparent_resistivity(Z[1], T), core::impedance_phase(Z[1]),
                                     core::apparent_resistivity(Z[2], T), core::impedance_phase(Z[2])});
        }
    }
    return point;
}

void curves_pictures(const InversionOutcome& o, const std::filesystem::path& folder, std::ostream& warnings) {
    // The stems come from the station names and cells through the same function as the EDI file
    // names, so curves_NAME.png matches predicted/NAME.edi.
    const std::vector<std::string> stems = [&] {
        std::vector<batch::PointTransfer> points;
        for (const SurveyStation& s : o.survey.stations) points.push_back({s.name, s.cell.i, s.cell.j});
        return batch::edi_file_stems(points);
    }();
    for (const std::size_t s : curve_stations(o.survey.stations.size(), 4)) {
        const std::string& name = o.survey.stations[s].name;
        const std::vector<exporter::SoundingPoint> points{sounding(o, o.survey.data, s, name + " observed"),
                                                          sounding(o, o.predicted, s, name + " predicted")};
        // A station with no observed Z at any period gets no picture.
        if (points.front().samples.empty()) continue;
        const exporter::PictureNames names = exporter::picture_names(folder / ("curves_" + stems[s] + ".png"));
        draw(names, exporter::curves_picture(points, o.title + ", station " + name, names, {}), warnings);
    }
}

}  // namespace

std::string iterations_csv(const std::vector<invert::IterationRecord>& history) {
    std::ostringstream out;
    // Nine significant digits, so the values in the CSV keep more precision than the stream's
    // default of six.
    out.precision(9);
    out << "stage,evaluation,tradeoff,rms,roughness,objective\n";
    for (const invert::IterationRecord& r : history)
        out << r.stage << ',' << r.evaluation << ',' << r.tradeoff << ',' << r.rms << ',' << r.roughness << ','
            << r.objective << '\n';
    return out.str();
}

// Spreads the picks evenly and takes both ends. For 10 stations and count 4 the picks are 0, 3, 6
// and 9. A single pick takes the middle station, and with fewer stations than count every station
// is taken.
std::vector<std::size_t> curve_stations(std::size_t stations, std::size_t count) {
    std::vector<std::size_t> chosen;
    if (stations == 0) return chosen;
    const std::size_t n = std::min(stations, count);
    for (std::size_t k = 0; k < n; ++k) chosen.push_back(n == 1 ? stations / 2 : k * (stations - 1) / (n - 1));
    return chosen;
}

// The required text outputs come first, and the best-effort pictures come last.
void write_outputs(const InversionOutcome& o, const std::filesystem::path& folder, std::ostream& warnings) {
    write_text(folder / "model.dck", engine::deck_text(o.model, o.title));
    write_text(folder / "iterations.csv", iterations_csv(o.history));
    write_predicted_edi(o, folder / "predicted");
    conductance_picture(o, folder, warnings);
    curves_pictures(o, folder, warnings);
}

}  // namespace sheet::inversion
