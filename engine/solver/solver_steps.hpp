// Seams of the integral-equation solver: step 1 (QX_ITR0) and step 2 (QX_ITER).
#pragma once
#include "common/console.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/model/run_config.hpp"

namespace sheet::engine {

// Step 1, after the source planes are in the work file and, for SBL = "INTL", the iterate slots
// of the kernel file are zero. Reads S, Sn and the sources, writes the initial approximation
// and the iteration state record (8192 characters). Writes its banner and its ANORM line.
void run_initial_approximation_step(const Model& m, const RunConfig& config, RunFiles& files, Workspace& workspace, Console& console);

// Step 2: restarted GMRES on (I − 𝒦R)·U = χ0 until |EPS| < config.EPS0 at the closing pass of a
// cycle or the iteration count reaches config.IT_MAX, continuing from the newest iterate of the
// stored iteration state record. Writes its banner, one line per pass and, when it stops at
// IT_MAX before EPS0, the line that says so; shows each pass on the console's progress line.
void run_iteration_step(const Model& m, const RunConfig& config, RunFiles& files, Workspace& workspace, Console& console);

}  // namespace sheet::engine
