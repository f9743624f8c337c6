// The command line of sheetinvert: its options and their values, checked before any work.
#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "batch/survey_origin.hpp"
#include "common/command_line.hpp"
#include "engine/core/responses.hpp"

namespace sheet::inversion {

struct InvertOptions {
    std::filesystem::path model;                // --model DECK
    int NX = 0, NY = 0;                         // --grid NX,NY (0, 0: the deck's region is the grid)
    std::filesystem::path edi;                  // --edi DIR
    std::vector<double> periods;                // --periods: empty for all
    std::optional<core::Cell> first, last;      // --region I1,J1,I2,J2: none for the whole grid
    std::filesystem::path region_mask;          // --region-mask FILE: empty for none
    double floor_Z = 0.05, floor_T = 0.02;      // --floor-z, --floor-t
    double target_rms = 1.0;                    // --target-rms
    double SMIN = 0.1, SMAX = 1e4;              // --bounds SMIN,SMAX
    std::optional<batch::SurveyOrigin> origin;  // --origin LAT,LON[,AZ]
    int threads = 1;                            // --threads
    std::filesystem::path out;                  // --out DIR
};

std::vector<OptionSpec> invert_option_specs();

// The options of a parsed command line; UsageError for a missing or malformed one.
InvertOptions invert_options(const CommandLine& line);

}  // namespace sheet::inversion
