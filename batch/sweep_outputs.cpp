/*
 * Registers the files that --edi, --table and --keep-work will write in an OutputSet before the
 * sweep runs. Each file is refused if it falls on one of the sweep's inputs or on an output
 * already registered. After the periods finish, fill_option_outputs sets the contents of the EDI
 * and table files at the same paths. Both steps build EDI paths with edi_place from
 * edi_file_stems, so the points passed to add_option_outputs must give the same stems as the first
 * period's points.
 */
#include "batch/sweep_outputs.hpp"

#include <sstream>
#include <stdexcept>
#include <string>

#include "batch/answer_files.hpp"
#include "batch/edi_file.hpp"
#include "batch/response_csv.hpp"
#include "common/errors.hpp"

namespace sheet::batch {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& option, const fs::path& path, const std::string& reason) {
    throw FatalError("<<<  " + option + " " + path.string() + ": " + reason + "  >>>");
}

// `output` must be none of the sweep's inputs and outputs so far; its place is then added.
void add_output(const std::string& option, const fs::path& shown, const fs::path& output,
                std::span<const fs::path> inputs, OutputSet& outputs) {
    // The candidate is checked against the inputs and all places registered so far, so two stems
    // that lead to one file are caught as well.
    std::vector<fs::path> files(inputs.begin(), inputs.end());
    files.insert(files.end(), outputs.places().begin(), outputs.places().end());
    for (const fs::path& file : files) {
        if (same_place(output, file)) {
            // When the output lies inside the option's folder, its file name goes before the
            // reason, for example "--edi out: A.edi is the sweep's file …".
            const std::string what = output == shown ? "" : output.filename().string() + " ";
            fail(option, shown, what + "is the sweep's file " + file.string());
        }
    }
    try {
        outputs.add(output);
    } catch (const std::runtime_error& error) {
        const std::string reason = error.what();
        const std::string own = output.string() + ": ";
        // When the reason starts with the option's own path, that path is dropped so it does not
        // appear twice in the message.
        fail(option, shown, output == shown && reason.starts_with(own) ? reason.substr(own.size()) : reason);
    }
}

fs::path edi_place(const fs::path& folder, const std::string& stem) { return folder / (stem + ".edi"); }

// The folder of an option's outputs, created when it is missing.
void make_output_folder(const std::string& option, const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) fail(option, folder, error.message());
    // Checking is_directory as well makes the option fail unless the path ends up as a folder.
    if (!fs::is_directory(folder)) fail(option, folder, "not a folder");
}

}  // namespace

bool wants_period_results(const SweepOptions& options) {
    // --keep-work needs no period results, so only the EDI files and the table count here.
    return options.edi_folder.has_value() || options.table_file.has_value();
}

void add_option_outputs(const SweepOptions& options, const std::vector<PointTransfer>& points,
                        std::span<const fs::path> inputs, OutputSet& outputs) {
    if (options.edi_folder) {
        const fs::path& folder = *options.edi_folder;
        // The folder is created before any of its files are registered.
        make_output_folder("--edi", folder);
        for (const std::string& stem : edi_file_stems(points)) {
            add_output("--edi", folder, edi_place(folder, stem), inputs, outputs);
        }
    }
    if (options.table_file) add_output("--table", *options.table_file, *options.table_file, inputs, outputs);
}

std::vector<std::string> kept_work_files(int period) {
    const PeriodFiles files(period);
    return {files.work_x, files.work_y};
}

void add_kept_work_outputs(const SweepOptions& options, int periods, std::span<const fs::path> inputs,
                           OutputSet& outputs) {
    if (!options.keep_work) return;
    const fs::path& folder = *options.keep_work;
    make_output_folder("--keep-work", folder);
    // Periods are numbered from 1. With zero periods the folder is still created, but no files are
    // registered.
    for (int i = 1; i <= periods; ++i) {
        for (const std::string& name : kept_work_files(i)) add_output("--keep-work", folder, folder / name, inputs, outputs);
    }
}

void fill_option_outputs(const SweepOptions& options, const std::vector<PeriodResult>& periods, OutputSet& outputs) {
    // With no periods, no EDI contents are set.
    if (options.edi_folder && !periods.empty()) {
        const std::vector<std::string> stems = edi_file_stems(periods.front().points);
        const EdiSettings settings{options.origin, options.error_floor, today()};
        // The index p selects the same point in every period, in the order the stems were made.
        for (std::size_t p = 0; p < stems.size(); ++p) {
            outputs.set_contents(edi_place(*options.edi_folder, stems[p]), edi_text(periods, p, stems[p], settings));
        }
    }
    if (options.table_file) {
        std::ostringstream table;
        write_response_csv(table, periods, options.origin);
        outputs.set_contents(*options.table_file, std::move(table).str());
    }
}

}  // namespace sheet::batch
