/*
 * Runs one period by handing the engine and diagram steps answer files written in the current
 * folder, in a fixed order: the engine for X, the engine for Y, then the diagram step. run_period
 * lets any error escape. run_period_recorded keeps the screen text and, through failed_period,
 * turns any std::exception into an outcome.
 */
#include "batch/period_run.hpp"

#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/answer_files.hpp"
#include "batch/scratch_files.hpp"
#include "common/errors.hpp"

namespace sheet::batch {

namespace {

// Runs `step` with the existing answer file `name` as its keyboard.
void run_on_answer_file(const AnswerFileProcedure& step, const std::string& name, std::ostream& screen) {
    std::ifstream answers = open_answer_file(name);
    step(answers, screen);
}

}  // namespace

PeriodResult full_precision_result(const SweepSetup& setup, int i, float T) {
    const PeriodFiles files(i);
    return period_result(NameField(NameField::kShortWidth, files.work_x),
                         NameField(NameField::kShortWidth, files.work_y), setup.PointFn, decimal_period(T));
}

std::optional<PeriodResult> run_period(const PeriodWork& work, int i, float T, std::ostream& screen) {
    const PeriodFiles files(i);
    const SweepSetup& setup = work.setup;
    EngineRun run{setup.mesh.NX, setup.mesh.NY, setup.DATAFN, T};

    // The one task file is reused: created, run and removed for X, then the same again for Y.
    create_answer_file(kTaskFile, engine_answers(run, files, Polarization::X));
    run_on_answer_file(work.steps.engine, kTaskFile, screen);
    remove_scratch_file(kTaskFile);

    create_answer_file(kTaskFile, engine_answers(run, files, Polarization::Y));
    // The diagram answers are written before the Y run but used only after both engine runs.
    replace_answer_file(kDiagFile, diagram_answers(files, setup.PointFn));
    run_on_answer_file(work.steps.engine, kTaskFile, screen);
    remove_scratch_file(kTaskFile);
    // The kernel scratch file is removed only once both engine runs are over, never between them.
    remove_scratch_file(kKernelFile);

    run_on_answer_file(work.steps.diagram, kDiagFile, screen);
    remove_scratch_file(kDiagFile);
    // With no ResultStep the period ends after its diagram step, without a full-precision result.
    if (!work.result) return std::nullopt;
    return work.result(setup, i, T);
}

PeriodOutcome failed_period(int i, const std::exception& error) {
    PeriodOutcome outcome;
    outcome.period = i;
    // A FatalError keeps its own message and status. Any other std::exception records only what().
    if (const auto* fatal = dynamic_cast<const FatalError*>(&error)) {
        outcome.end = PeriodEnd::Fatal;
        outcome.message = fatal->message();
        outcome.status = fatal->status();
    } else {
        outcome.end = PeriodEnd::Internal;
        outcome.message = error.what();
    }
    return outcome;
}

PeriodOutcome run_period_recorded(const PeriodWork& work, int i, float T) {
    PeriodOutcome outcome;
    outcome.period = i;
    std::ostringstream screen;
    try {
        outcome.result = run_period(work, i, T, screen);
    } catch (const std::exception& error) {
        // This replaces the whole outcome, dropping any partial result. failed_period sets the
        // period again.
        outcome = failed_period(i, error);
    }
    // The screen is taken after the try, so text written before a failure is kept in the outcome.
    outcome.screen = std::move(screen).str();
    return outcome;
}

}  // namespace sheet::batch
