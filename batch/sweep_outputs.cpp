#include "batch/sweep_outputs.hpp"

#include <stdexcept>
#include <string>

#include "batch/edi_file.hpp"
#include "batch/response_csv.hpp"
#include "common/errors.hpp"
#include "common/output_file.hpp"

namespace sheet::batch {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& option, const fs::path& path, const std::string& reason) {
    throw FatalError("<<<  " + option + " " + path.string() + ": " + reason + "  >>>");
}

// A file can be created in the folder of `path`: a temporary file is opened there and removed.
void check_writable(const std::string& option, const fs::path& path) {
    try {
        OutputFile probe(path);
    } catch (const std::exception& error) {
        fail(option, path, error.what());
    }
}

// The same file as an existing input, or the same name as a file the sweep is still to write.
bool names_sweep_file(const fs::path& output, const fs::path& file) {
    std::error_code ignored;
    const auto spelled = [&](const fs::path& p) { return fs::weakly_canonical(fs::absolute(p, ignored), ignored); };
    return same_file(output, file) || spelled(output) == spelled(file);
}

}  // namespace

bool wants_period_results(const SweepOptions& options) {
    return options.edi_folder.has_value() || options.table_file.has_value();
}

void check_sweep_outputs(const SweepOptions& options, std::span<const fs::path> sweep_files) {
    if (options.edi_folder) {
        const fs::path& folder = *options.edi_folder;
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) fail("--edi", folder, error.message());
        if (!fs::is_directory(folder)) fail("--edi", folder, "not a folder");
        check_writable("--edi", folder / "sweep.edi");
    }
    if (options.table_file) {
        const fs::path& table = *options.table_file;
        for (const fs::path& file : sweep_files) {
            if (names_sweep_file(table, file)) fail("--table", table, "is the sweep's file " + file.string());
        }
        if (fs::is_directory(table)) fail("--table", table, "is a folder");
        check_writable("--table", table);
    }
}

void write_sweep_outputs(const SweepOptions& options, const std::vector<PeriodResult>& periods) {
    if (options.edi_folder) {
        try {
            write_edi_files(*options.edi_folder, periods, EdiSettings{options.origin, options.error_floor, today()});
        } catch (const std::exception& error) {
            fail("--edi", *options.edi_folder, error.what());
        }
    }
    if (options.table_file) {
        try {
            write_response_csv_file(*options.table_file, periods, options.origin);
        } catch (const std::exception& error) {
            fail("--table", *options.table_file, error.what());
        }
    }
}

}  // namespace sheet::batch
