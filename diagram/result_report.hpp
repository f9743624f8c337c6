// The field part of the diagram report: the normal and total field tables at the points, the
// base point, and per point its transfer functions and polarization diagrams.
//
// A transfer function whose `TF_PAIR` denominator is zero (both polarizations with parallel
// horizontal magnetic fields at the point) has no value. Its lines keep their layout, with zeros
// in every number column, and end with kSingularMarker after the last column, so a reader of
// the fixed columns gets zeros and a reader of the line sees why.
#pragma once
#include <ostream>
#include <string_view>
#include <vector>

#include "common/work_header.hpp"
#include "diagram/point_deck.hpp"
#include "diagram/point_samples.hpp"
#include "diagram/point_transfer.hpp"
#include "diagram/report_forms.hpp"

namespace sheet::diagram {

inline constexpr std::string_view kSingularMarker = "  <<< singular: parallel H fields >>>";

// The samples of one work file for the field tables.
struct PolarizationReport {
    char letter = ' ';  // the polarization letter of the file
    const std::vector<PointSample>* samples = nullptr;
    IterateSlot slot;  // newest slot of its iteration state record
};

// Step 19: the normal field (conductance plane, source planes, normal H) of both files.
void write_normal_fields(std::ostream& out, const ReportForms& forms, const std::vector<OutputPoint>& points,
                         const std::array<PolarizationReport, 2>& files);

// Step 20: the total field (S(x,y), total E and H) of both files, with the iteration lines.
void write_total_fields(std::ostream& out, const ReportForms& forms, const std::vector<OutputPoint>& points,
                        const std::array<PolarizationReport, 2>& files);

// (3/,' <<*   The  base  point  :       I=',I3,'   J=',I3,'   *>>',/)
void write_base_point(std::ostream& out, const OutputPoint& base);

// The point line and the lines of every transfer function present in `result`.
void write_point_results(std::ostream& out, const ReportForms& forms, const OutputPoint& point,
                         const PointResult& result, bool apparent_resistivity);

}  // namespace sheet::diagram
