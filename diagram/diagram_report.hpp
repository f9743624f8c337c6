// The diagram report and the diagram step's note on the screen, written from values: the model
// of the header, the values of the two polarizations at the output points, the conductance maps
// and the switches of the option word. The program reads these values from two work files; any
// other caller that holds them writes the same report.
#pragma once
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/work_header.hpp"
#include "common/work_reader.hpp"
#include "diagram/model_report.hpp"
#include "diagram/option_word.hpp"
#include "diagram/point_deck.hpp"
#include "diagram/point_samples.hpp"
#include "diagram/report_forms.hpp"

namespace sheet::diagram {

// One polarization at the output points.
struct PolarizationValues {
    char letter = ' ';                 // its polarization letter, upper case
    std::vector<PointSample> samples;  // one per output point, in their order
    IterateSlot slot;                  // the newest slot of its iteration state
};

struct DiagramReportInput {
    WorkHeader header;  // of the first polarization's file
    Creator creator = Creator::QX;
    std::vector<LayerMap> maps;  // the conductance maps (and the T-layer map of QW-PROG files)
    std::array<PolarizationValues, 2> polarizations;
    std::vector<OutputPoint> points;
    std::optional<std::size_t> base_index;  // when a switch relative to the base point is set
    OptionWord option;
};

// The report: model, field tables, transfer functions.
void write_diagram_report(std::ostream& out, const DiagramReportInput& in, const ReportForms& forms);

// The screen's note before the report: the creating program, the normal-field summary and the
// task switches.
std::string start_note_text(const WorkHeader& header, const OptionWord& option);

}  // namespace sheet::diagram
