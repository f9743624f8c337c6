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
// separated by ':', an empty entry meaning the working folder); empty when there is none.
std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view search_path);

// The value of PATH in this process's environment (empty when unset).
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
