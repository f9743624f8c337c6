// What sheetinvert leaves in its output folder: the recovered model as a deck, the history of the
// iterations as CSV, the predicted responses as EDI files and the pictures.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "batch/survey_origin.hpp"
#include "invert/inversion.hpp"
#include "sheetinvert/survey_data.hpp"

namespace sheet::inversion {

struct InversionOutcome {
    std::string title;       // the model's
    core::Model model;       // the recovered one
    const Survey& survey;    // the observed data
    invert::Data predicted;  // the responses of the recovered model, like survey.data
    std::vector<invert::IterationRecord> history;
    batch::SurveyOrigin origin;
    double floor_Z = 0.05;  // for the variances of the predicted EDI files
};

// The CSV of the iterations: a header, then stage, evaluation, trade-off, RMS, roughness, objective.
std::string iterations_csv(const std::vector<invert::IterationRecord>& history);

// The stations whose curves are drawn: at most `count`, spread over the list.
std::vector<std::size_t> curve_stations(std::size_t stations, std::size_t count);

// Writes every output into `folder` (which exists): model.dck, iterations.csv, predicted/NAME.edi,
// conductance.png and curves_NAME.png with their scripts and data. A picture that gnuplot cannot
// draw is reported on `warnings` and its script kept.
void write_outputs(const InversionOutcome& outcome, const std::filesystem::path& folder, std::ostream& warnings);

}  // namespace sheet::inversion
