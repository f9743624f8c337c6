// Model input of the set-up phase: reads the model deck, asks for the period and the
// polarization, checks every value, fills the model of the run and writes the normal-conductance
// plane, the sheet conductance S(x,y) and (for the dipole modes) the moment planes to the work
// file. Nothing is written before every check has passed and every deck value has been read.
#pragma once
#include "common/console.hpp"
#include "common/text_input.hpp"
#include "engine/files/run_files.hpp"
#include "engine/model/model.hpp"
#include "engine/model/run_config.hpp"

namespace sheet::engine {

// The run's model, complete before a plane is written, on the grid of `grid` (the mesh
// question's). Sets SBL to "INTL" for the dipole and test modes.
Model run_model_input(const Model& grid, RunConfig& config, const WorkFile& work, Console& console, TextInput& deck);

}  // namespace sheet::engine
