// The three files of a picture: the PNG, the gnuplot script that draws it and the data file the
// script reads, kept side by side so that a user can restyle and re-render.
#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace sheet::exporter {

struct PictureNames {
    std::filesystem::path png;     // FILE.png
    std::filesystem::path script;  // FILE.gp
    std::filesystem::path data;    // FILE.dat
};

// The names beside `png`. Throws std::invalid_argument when it does not end in ".png".
PictureNames picture_names(const std::filesystem::path& png);

// The text of a picture's data file and script.
struct PictureText {
    std::string data;
    std::string script;
};

// Before any work: throws ExportError when one of the picture's files is one of `inputs`, or its
// place cannot take it (a folder, a special file, a folder that does not take new files).
void refuse_inputs_as_outputs(const PictureNames& names, std::span<const std::filesystem::path> inputs);

// Writes the data file and the script (each complete or not at all), then renders the PNG with
// the gnuplot found on `search_path`. Throws ExportError (the data file and the script are kept
// when only the rendering failed).
void make_picture(const PictureNames& names, const PictureText& text, std::string_view search_path);

}  // namespace sheet::exporter
