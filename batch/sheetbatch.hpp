// The batch response driver as a procedure: its dialogue, for every period of a list the X and
// Y runs of the modelling engine and the diagram step, each fed by an answer file in place of
// the keyboard, and at the end the response table of all periods and points.
#pragma once
#include <functional>
#include <istream>
#include <ostream>

#include "batch/sweep_options.hpp"

namespace sheet::batch {

class PeriodDistributor;

// A procedure run on an answer file: its keyboard and the screen.
using AnswerFileProcedure = std::function<void(std::istream& answers, std::ostream& screen)>;

// The two procedures the driver runs per period.
struct BatchSteps {
    AnswerFileProcedure engine;   // one modelling run (sheet::engine::run_sheetmodel)
    AnswerFileProcedure diagram;  // the diagram step (run_respdiagram, batch variant)

    static BatchSteps standard();
};

// Runs the batch driver with `keyboard` for its own dialogue and `screen` for everything the
// driver and its steps write to the screen. Works in the current folder: every period runs in
// a folder of its own inside the sweep's own folder, and the outputs are written into the
// current folder together when the last period has succeeded. A fatal error (in the dialogue,
// an engine run or a diagram step) throws sheet::FatalError with the screen at the start of a
// line; no output is written then and the sweep's own folder is removed.
void run_sheetbatch(std::istream& keyboard, std::ostream& screen);
void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const BatchSteps& steps);
// The same with the command-line options of a sweep (outputs and parallelism).
void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const SweepOptions& options);
void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const BatchSteps& steps, const SweepOptions& options);
// The same with the periods run by `distributor` (the ranks of an MPI run) when it is not null.
void run_sheetbatch(std::istream& keyboard, std::ostream& screen, const BatchSteps& steps, const SweepOptions& options,
                    PeriodDistributor* distributor);

}  // namespace sheet::batch
