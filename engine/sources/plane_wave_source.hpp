// The plane-wave source (SYB = "LOCL"): the uniform normal field of the layered earth under the
// sheet of normal conductance, for the polarization of the run.
#pragma once
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/model/set_up_values.hpp"

namespace sheet::engine {

// Step 1: the normal magnetic field (Hx, Hy, Hz) and the normal electric field (the sources
// of the iteration) as uniform planes in their five work-file planes.
void write_plane_wave_source(const Model& m, const SetUpValues& values, const WorkFile& work);

}  // namespace sheet::engine
