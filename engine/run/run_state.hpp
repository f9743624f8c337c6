// The values of a modelling run, owned by the driver.
//
// The driver creates one SheetRun after the mesh question. No step keeps state of its own between
// steps except what it writes to the two files, and what the run keeps for the rest of the run:
// the model, the set-up values, the spectra of the kernel file and the workspace (the Hankel
// filter tables, the planes every solver pass reads unchanged). The files stay complete, so a
// restarted run finds everything there.
#pragma once
#include <fstream>

#include "common/char_map.hpp"
#include "common/console.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/files/run_files.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/model/run_config.hpp"
#include "engine/model/set_up_values.hpp"

namespace sheet::engine {

// The values of a run, owned by the driver, which hands each step the parts it needs.
class SheetRun {
public:
    // `threads`: the threads of the run's parallel loops (the environment's choice by default).
    SheetRun(Console& console, int NX, int NY, int threads = fft::thread_count_from_environment());

    Console& console;
    Report report;
    std::ifstream deck;  // the model deck, opened before the outputs are created (NBSTEP <= 0)
    RunFiles files;      // the work file and the kernel file
    RunConfig config;
    Workspace workspace;
    // The model of the run, to read: model input or the restart sets it once (set_model), before
    // the header record is written or the steps run.
    const Model& model{model_};
    void set_model(const Model& m) { model_ = m; }

    SetUpValues set_up;
    MapWindow screen_window;  // width 25

private:
    Model model_;
};

// A grid plane and a complex grid plane of the run's size, for a step's own use.
inline GridPlane grid_plane(const SheetRun& run) { return grid_plane(run.model); }
inline GridPlanePair grid_plane_pair(const SheetRun& run) { return grid_plane_pair(run.model); }

}  // namespace sheet::engine
