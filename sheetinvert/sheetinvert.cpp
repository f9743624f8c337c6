/*
 * Runs one inversion from start to finish. It checks the output folder, reads the starting deck
 * and the EDI stations, and builds the survey data with error floors. It then sets up the misfit
 * over the chosen region, inverts, and writes the outputs. The outputs go first into a partial
 * folder beside the target and are renamed into place only after all of them are written. Any
 * exception reaches run_sheetinvert and becomes a single error line with status 1.
 */
#include "sheetinvert/sheetinvert.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "common/errors.hpp"
#include "common/text_input.hpp"
#include "engine/model/deck_model.hpp"
#include "export/grid_fields.hpp"
#include "sheetinvert/invert_outputs.hpp"
#include "sheetinvert/region_mask.hpp"

namespace sheet::inversion {

namespace {

namespace fs = std::filesystem;

class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

engine::DeckModel starting_model(const InvertOptions& o) {
    std::ifstream in(o.model, std::ios::binary);
    if (!in) throw RunError(o.model.string() + ": cannot be opened");
    TextInput deck(in, "model deck");
    return engine::read_deck_model(deck, o.NX, o.NY);
}

struct Stations {
    std::vector<EdiStation> stations;
    std::vector<std::string> files;
};

Stations read_stations(const fs::path& folder) {
    Stations s;
    for (const fs::path& file : edi_files(folder)) {
        s.stations.push_back(read_edi_file(file));
        s.files.push_back(file.string());
    }
    return s;
}

// The output folder must be new or empty, so that no file of the user's is replaced.
void check_output_folder(const fs::path& out) {
    std::error_code ec;
    if (!fs::exists(out, ec)) return;
    if (!fs::is_directory(out, ec)) throw RunError(out.string() + ": exists and is not a folder");
    if (!fs::is_empty(out, ec)) throw RunError(out.string() + ": the output folder must be new or empty");
}

// A folder beside `out` for the outputs while they are written.
fs::path partial_folder(const fs::path& out) {
    const fs::path full = fs::absolute(out).lexically_normal();
    const fs::path name = full.has_filename() ? full.filename() : full.parent_path().filename();
    const fs::path parent = full.has_filename() ? full.parent_path() : full.parent_path().parent_path();
    return parent / ("." + name.string() + ".partial-" + std::to_string(::getpid()));
}

// snprintf cuts the line at 159 characters. The flush makes each line appear as its iteration
// completes.
void progress_line(std::ostream& err, const invert::IterationRecord& r) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "stage %2d  evaluation %4d  tradeoff %10.4g  RMS %8.4f  roughness %10.4g  objective %12.6g", r.stage,
                  r.evaluation, r.tradeoff, r.rms, r.roughness, r.objective);
    err << line << '\n' << std::flush;
}

// A mask takes precedence over a rectangle. Without either, the region is the whole grid, 1..NX by
// 1..NY.
invert::Region region_of(const InvertOptions& o, const core::Grid& g) {
    if (!o.region_mask.empty()) return invert::Region::mask(g, read_region_mask_file(o.region_mask, g.NX, g.NY));
    if (!o.first) return invert::Region::rectangle(g, {1, 1}, {g.NX, g.NY});
    return invert::Region::rectangle(g, *o.first, *o.last);
}

void run(const InvertOptions& o, std::ostream& err) {
    check_output_folder(o.out);
    const engine::DeckModel deck = starting_model(o);
    const Stations read = read_stations(o.edi);
    const batch::SurveyOrigin origin = o.origin.value_or(batch::SurveyOrigin{});
    const std::vector<double> periods = o.periods.empty() ? all_periods(read.stations) : o.periods;
    Survey survey = survey_data(read.stations, read.files, deck.model.grid, origin, periods);
    invert::apply_error_floors(survey.data, o.floor_Z, o.floor_T);
    const invert::Region region = region_of(o, deck.model.grid);
    const invert::Misfit misfit(deck.model, survey.data, region, {1e-5f, 300}, o.threads);
    invert::InversionSettings settings;
    settings.target_rms = o.target_rms;
    settings.SMIN = o.SMIN;
    settings.SMAX = o.SMAX;
    err << "sheetinvert: " << survey.stations.size() << " stations, " << periods.size() << " periods, "
        << misfit.data_count() << " data, " << region.size() << " cells inverted\n";
    const invert::InversionResult r =
        invert::invert(misfit, invert::log_conductance(region, deck.model.S), settings,
                       [&](const invert::IterationRecord& record) { progress_line(err, record); });
    err << "sheetinvert: RMS " << r.rms << (r.reached_target ? " (target reached)" : " (target not reached)") << '\n';
    // The outcome holds survey by reference, and survey outlives it within run.
    const InversionOutcome outcome{
        "Recovered: " + deck.title, misfit.model_of(r.m), survey, misfit.predict(r.m), r.history, origin, o.floor_Z};
    const fs::path partial = partial_folder(o.out);
    fs::create_directories(partial);
    try {
        write_outputs(outcome, partial, err);
        std::error_code ec;
        // check_output_folder admitted only a missing or empty folder, so this clears the way for
        // the rename. The error code absorbs the case where out never existed.
        fs::remove(o.out, ec);  // an empty folder only
        fs::rename(partial, o.out);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(partial, ec);
        throw;
    }
}

}  // namespace

int run_sheetinvert(const InvertOptions& options, std::ostream& err) {
    try {
        run(options, err);
        return 0;
    } catch (const FatalError& e) {
        const std::string& message = e.message();
        err << "sheetinvert: " << unframed(std::string_view(message).substr(0, message.find('\n'))) << '\n';
    } catch (const std::exception& e) {
        err << "sheetinvert: " << e.what() << '\n';
    }
    return 1;
}

}  // namespace sheet::inversion
