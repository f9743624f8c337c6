// Seams of the test mode (SYB = "TEST").
#pragma once
#include <array>

#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/model/set_up_values.hpp"

namespace sheet::engine {

// Set-up hook, after the title echo and before the contrast preparation: replaces S(x,y) and the
// normal-conductance plane in the work file by the radial test anomaly and stores the test
// amplitude and radius in values.test_values (header item 30). A sheet without an anomaly (A0 = 0)
// has no test radius: the run ends with a message first.
void run_test_setup_hook(const Model& m, SetUpValues& values, const WorkFile& work);

// Excitation hook of step 1, before QX_ITR0: writes the closed-form source planes and normal
// magnetic field (from values.test_values, which a restarted run takes from the header).
void run_test_excitation_hook(const Model& m, const SetUpValues& values, const WorkFile& work);

// Reference hook of the output step, after its conductance map: prints the reference maps to the
// report and sets the ten map scales (Re_Ex, Im_Ex, ..., Im_Hz) that the computed maps reuse.
void run_test_reference_hook(const Model& m, const SetUpValues& values, Report& report,
                             std::array<float, 10>& map_scales);

}  // namespace sheet::engine
