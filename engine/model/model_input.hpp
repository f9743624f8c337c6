// Model input of the set-up phase: reads the model deck, asks for the period and the
// polarization, checks every value, fills the model of the run and writes the normal-conductance
// plane, the sheet conductance S(x,y) and (for the dipole modes) the moment planes to the work
// file. Nothing is written before every check has passed and every deck value has been read.
#pragma once
#include "common/text_input.hpp"
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// Sets the run's model once, complete, before it writes a plane. Sets SBL to "INTL" for the
// dipole and test modes.
void run_model_input(SheetRun& run, TextInput& deck);

}  // namespace sheet::engine
