// The plane-wave source (SYB = "LOCL"): the uniform normal field of the layered earth under the
// sheet of normal conductance, for the polarization of the run.
#pragma once
#include "engine/run/run_state.hpp"

namespace sheet::engine {

// Step 1: the normal magnetic field (Hx, Hy, Hz) and the normal electric field (the sources
// of the iteration) as uniform planes in their five work-file records.
void write_plane_wave_source(SheetRun& run);

}  // namespace sheet::engine
