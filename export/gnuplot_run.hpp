// Rendering a kept gnuplot script into a PNG file. gnuplot is found on the search path and
// started directly with an argument list (no command interpreter). It writes the picture under a
// temporary name, which is renamed to the final name only when gnuplot succeeded and the file is
// a PNG image, so a failure never leaves a picture that looks complete.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "export/grid_fields.hpp"

namespace sheet::exporter {

// The first executable regular file `name` in the folders of `search_path` (a PATH value: folders
// separated by ':'); empty when there is none. Empty and relative entries are passed over: a
// program is never taken from the working folder.
std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view search_path);

// The system's standard folders of programs, searched when PATH cannot be trusted.
inline constexpr std::string_view kStandardSearchPath = "/usr/local/bin:/usr/bin:/bin";

// The folders to search for a program given the value of PATH (null: unset): PATH itself when
// every entry is an absolute folder, otherwise kStandardSearchPath, so that an unset PATH or an
// empty or relative entry never leads to a program planted in the working folder.
std::string trusted_search_path(const char* path_value);

// trusted_search_path of this process's PATH.
std::string environment_search_path();

// `text` as a gnuplot string constant: in single quotes, a quote doubled.
std::string gnuplot_string(std::string_view text);

// The line a user is told when gnuplot cannot be found: where the kept script is and how to
// render it.
std::string gnuplot_missing_message(const std::filesystem::path& script);

// Renders `script` with the gnuplot found on `search_path` into `png`. The script reads its data
// file by its bare name and writes to the file named by the variable `outfile` when it is set;
// gnuplot is run as `gnuplot -e "cd '<folder>'; outfile='<temporary>'" <script>`.
// Throws ExportError when gnuplot is missing, fails, or writes no PNG image.
void render_png(const std::filesystem::path& script, const std::filesystem::path& png, std::string_view search_path);

// The pixel size of a PNG file, read from its signature and header chunk; empty when the file is
// not a PNG image.
struct PngSize {
    int width = 0;
    int height = 0;
};
std::optional<PngSize> png_size(const std::filesystem::path& file);

}  // namespace sheet::exporter
