/*
 * Reads the --stations table and places each station on the sweep's grid before any period runs,
 * then makes the result step that works either at those stations or, without them, through
 * full_precision_result. The grid comes from the dialogue's mesh and from the DX and DY of the
 * model deck, of which only the title and the general description are read. A table that cannot be
 * read, a station off the grid or an unreadable deck each ends the sweep with a FatalError.
 */
#include "batch/sweep_stations.hpp"

#include <fstream>
#include <stdexcept>
#include <string>

#include "batch/answer_files.hpp"
#include "common/errors.hpp"
#include "common/text_input.hpp"
#include "engine/model/model_deck.hpp"

namespace sheet::batch {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& reason) {
    throw FatalError("<<<  --stations " + file.string() + ": " + reason + "  >>>");
}

// The grid of the sweep: the mesh of its dialogue, the cell sizes of its model deck.
StationGrid sweep_grid(const SweepSetup& setup) {
    std::ifstream stream(setup.DATAFN.name());
    if (!stream) throw FatalError("<<<  --stations: the model deck " + setup.DATAFN.name() + " cannot be read  >>>");
    TextInput deck(stream, "model deck");
    engine::ModelDeck d;
    engine::read_title(deck, d);
    engine::read_gen_description(deck, d);
    return {setup.mesh.NX, setup.mesh.NY, d.DX, d.DY};
}

}  // namespace

std::optional<std::vector<Station>> sweep_stations(const SweepOptions& options, const SweepSetup& setup) {
    if (!options.stations) return std::nullopt;
    const std::filesystem::path& file = *options.stations;
    std::ifstream in(file);
    if (!in) fail(file, "cannot be read");
    std::vector<Station> stations;
    try {
        // An invalid_argument from the table becomes the one-line --stations message that names
        // the file.
        stations = read_station_list(in, options.origin);
    } catch (const std::invalid_argument& error) {
        fail(file, error.what());
    }
    const StationGrid grid = sweep_grid(setup);
    for (const Station& s : stations) {
        try {
            // Only the check matters here; the cell found is dropped.
            station_cell(s, grid);
        } catch (const std::invalid_argument& error) {
            fail(file, error.what());
        }
    }
    return stations;
}

ResultStep result_step(const std::optional<std::vector<Station>>& stations) {
    if (!stations) return full_precision_result;
    // The stations are copied into the step, so it still holds them for every period after the
    // optional is gone. Each call names period i's X and Y work files through PeriodFiles.
    return [stations = *stations](const SweepSetup&, int i, float T) {
        const PeriodFiles files(i);
        return station_result(NameField(NameField::kShortWidth, files.work_x),
                              NameField(NameField::kShortWidth, files.work_y), stations, decimal_period(T));
    };
}

}  // namespace sheet::batch
