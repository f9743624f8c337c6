// The driver's own dialogue and what it fixes for the whole sweep: the mesh, the four file
// names and the period list, with the checks that must pass before the first period runs.
#pragma once
#include <filesystem>
#include <vector>

#include "common/console.hpp"
#include "common/name_field.hpp"
#include "engine/run/dialogue.hpp"

namespace sheet::batch {

// The answers of the driver's dialogue. DATAFN, PERIODS and PointFn carry ".dat" when the
// answer had no extension; MT_RESFn gets it when the response file is opened.
struct SweepSetup {
    engine::Mesh mesh;
    NameField DATAFN{NameField::kShortWidth};
    NameField PERIODS{NameField::kShortWidth};
    NameField PointFn{NameField::kShortWidth};
    NameField MT_RESFn{NameField::kShortWidth};
};

// Runs the dialogue: banner, notice, mesh (with the modelling program's checks) and the four
// names. A blank response-file name is refused at once.
SweepSetup ask_setup(Console& console);

// Reads the period list PERIODS and refuses periods the diagram reports cannot hold.
std::vector<float> read_periods(NameField& PERIODS);

// The largest period a diagram report holds: its period field is F13.5.
inline constexpr float kPeriodLimit = 1.0e7F;

// Refuses, before the sweep starts, a period that reaches kPeriodLimit as the engine runs read it
// (six digits) or is no number, with
// " <<<  Period " i " of the list is " T " s: periods must stay below 1.0E+07 s  >>>", and a
// period the modelling runs would refuse (not positive, below 1E-06 s) with their own message.
void check_periods(const std::vector<float>& T);

// Opens the model deck as the modelling runs will, before the first period: a deck that is
// missing or cannot be read ends the sweep with their messages.
void check_model_deck(const SweepSetup& setup);

// Refuses, before the sweep starts, a sweep whose `jobs` modelling runs side by side need more
// memory than is free (the modelling program's memory plan and check).
void check_sweep_memory(const SweepSetup& setup, int jobs);

// The response file's name with its default extension.
NameField response_file(const SweepSetup& setup);

// The files the sweep reads: the model deck, the period list and the point deck.
std::vector<std::filesystem::path> sweep_inputs(const SweepSetup& setup);

}  // namespace sheet::batch
