/*
 * Reads the sweep's model deck once, then solves each period with one operator shared by the X and
 * Y plane-wave solves.
 */
#include "batch/period_solve.hpp"

#include <fstream>

#include "batch/answer_files.hpp"
#include "common/file_open.hpp"
#include "common/text_input.hpp"
#include "engine/model/deck_model.hpp"

namespace sheet::batch {

SweepDeck read_sweep_deck(const SweepSetup& setup) {
    std::ifstream stream;
    NameField name = setup.DATAFN;
    OPEN_DATA(stream, name);
    TextInput text(stream, "model deck");
    engine::DeckModel deck = engine::read_deck_model(text, setup.mesh.NX, setup.mesh.NY);
    return {std::move(deck.title), std::move(deck.model)};
}

PeriodFields solve_period(const core::Model& model, float T, int threads) {
    // One operator serves both solves. PlaneWave 0 fills x and PlaneWave 90 fills y, and usage is
    // read after both, so it counts the two solves.
    const core::Operator op(model, period_as_answered(T), threads);
    PeriodFields fields{core::solve(op, model, core::PlaneWave{0.0F}, kSweepControls),
                        core::solve(op, model, core::PlaneWave{90.0F}, kSweepControls), {}};
    fields.usage = op.usage();
    return fields;
}

}  // namespace sheet::batch
