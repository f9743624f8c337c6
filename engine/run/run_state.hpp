// The run object of a modelling run: everything the steps share, owned by the driver.
//
// The driver creates one SheetRun after the mesh question and hands it to every step; no step
// keeps state of its own between steps except what it writes to the two files, and what this
// object keeps for the rest of the run: the Hankel filter tables for the magnetic-dipole step,
// the spectra of the kernel file and the planes that every solver pass reads unchanged. The
// files stay complete, so a restarted run finds everything there.
#pragma once
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/char_map.hpp"
#include "common/console.hpp"
#include "common/limits.hpp"
#include "common/name_field.hpp"
#include "common/print_stream.hpp"
#include "common/record_store.hpp"
#include "common/work_file.hpp"
#include "engine/fft/fft_plan.hpp"
#include "engine/fft/worker_pool.hpp"
#include "engine/hankel/hankel_transform.hpp"
#include "engine/hankel/normal_response.hpp"
#include "engine/files/kernel_file.hpp"
#include "engine/files/plane_file.hpp"
#include "engine/files/workspace.hpp"
#include "engine/model/model.hpp"
#include "engine/run/run_config.hpp"

namespace sheet::engine {

// What every pass of the solver reads unchanged, x fastest: the contrast R and the initial
// approximation χ0 of both components.
struct SolverInputs {
    std::vector<float> R;
    std::vector<float> chi0xRe, chi0xIm, chi0yRe, chi0yIm;
};

class SheetRun {
public:
    // `threads`: the threads of the run's parallel loops (the environment's choice by default).
    SheetRun(Console& console, int NX, int NY, int threads = fft::thread_count_from_environment());

    Console& console;
    PrintStream print;        // the report: the screen, a print file or the discarding sink
    std::ifstream deck;       // the model deck, opened before the outputs are created (NBSTEP <= 0)
    StoreChannels store;      // WORK_IO1: the work file, WORK_IO2: the kernel file
    std::string workFileName;    // the names the store opened
    std::string kernelFileName;
    RunConfig config;
    RecordPlan plan;
    Workspace workspace;
    // The model of the run, to read: model input or the restart sets it once (set_model), before
    // the header record is written or the steps run.
    const Model& model{model_};
    void set_model(const Model& m) { model_ = m; }

    float S0 = 0.0f;     // reference conductance
    float RATIO = 0.0f;  // Smax / Smin
    hankel::NormalResponse normal;
    std::array<std::int32_t, 3> fftScratch{};  // the FFT scratch sizes s1, s2, s3
    std::array<float, 2> testValues{};         // test amplitude A0 and radius a (test mode)

    MapWindow screenWindow;  // width 25
    MapWindow printWindow;   // width 40, all rows (the screen window when the report is the screen)

    // The Hankel filter tables, built by the first step that needs them.
    std::optional<hankel::HankelFilters> filters;

    // The threads that share the run's transforms and the kernel step's loops.
    const fft::WorkerPool& workers() const { return workers_; }

    // The run's 2-D transform of doubled-grid arrays, made on first use and reused by every step.
    const fft::FftPlan& fftPlan();

    // The spectra of the kernel file, held in memory from their first use to the end of the run
    // (the kernel file must be open).
    RunSpectra& spectra();

    // The solver's unchanging planes, read from the kernel file by the first pass that needs
    // them; the step that writes χ0 empties it.
    std::optional<SolverInputs> solverInputs;

    RecordStore& work() { return store.WORK_IO1; }
    RecordStore& kernel() { return store.WORK_IO2; }
    // Plane transfers: the work file in 4096-byte records, the kernel file in units of a plane.
    PlaneFile workPlanes() { return PlaneFile(work(), workFileName, kWorkRecordLength); }
    PlaneFile kernelUnits() { return PlaneFile(kernel(), kernelFileName, plan.kernel.recordLength); }

private:
    Model model_;
    fft::WorkerPool workers_;
    std::optional<fft::FftPlan> fftPlan_;
    std::optional<RunSpectra> spectra_;
};

// A grid plane and a complex grid plane of the run's size, for a step's own use.
inline GridPlane grid_plane(const SheetRun& run) { return GridPlane(static_cast<std::size_t>(run.model.NXY)); }
inline GridPlanePair grid_plane_pair(const SheetRun& run) {
    return GridPlanePair(static_cast<std::size_t>(run.model.NXY));
}

}  // namespace sheet::engine
