// Sounding curves from a sweep's full-precision table: apparent resistivity (log-log) above the
// phase against period, xy and yx with distinct markers, one colour per response point.
#pragma once
#include <istream>
#include <string>
#include <vector>

#include "export/grid_fields.hpp"
#include "export/picture_files.hpp"
#include "export/picture_script.hpp"

namespace sheet::exporter {

struct SoundingSample {
    double period = 0.0;    // seconds
    double rhoa_xy = 0.0;   // ohm·m
    double phase_xy = 0.0;  // degrees
    double rhoa_yx = 0.0;
    double phase_yx = 0.0;
};

struct SoundingPoint {
    std::string name;
    std::vector<SoundingSample> samples;  // by increasing period
};

// The points of a sweep table in their first order of appearance. The table is CSV: comment lines
// starting with '#', a header row naming the columns (the point name first; "period_s",
// "rhoa_xy", "phase_xy", "rhoa_yx", "phase_yx" among them), one row per point and period; an
// empty field (a singular transfer function) reads as NaN. `source` names the table in messages.
// Throws ExportError naming the line of a fault.
std::vector<SoundingPoint> read_sounding_table(std::istream& in, const std::string& source);

// The named points in the order named, or all points when `names` is empty. Throws ExportError
// for a name that the table does not hold.
std::vector<SoundingPoint> select_points(const std::vector<SoundingPoint>& points,
                                         const std::vector<std::string>& names);

// The model title a sweep table names in its comment line "# model: TITLE" before its header;
// empty when there is none.
std::string table_model_title(std::istream& in);

// The curves of `points` under the title `title` (the model's): ρa above, the phases below with
// the yx phase moved by 180° into the quadrant of the xy phase.
PictureText curves_picture(const std::vector<SoundingPoint>& points, const std::string& title,
                           const PictureNames& names, const PictureSize& size);

}  // namespace sheet::exporter
