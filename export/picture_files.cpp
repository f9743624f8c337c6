/*
 * Derives a picture's script and data names from its PNG name and checks those three outputs
 * before any work. It then writes the data and script and renders the PNG from them, turning
 * runtime errors into ExportError.
 */
#include "export/picture_files.hpp"

#include <stdexcept>

#include "common/output_file.hpp"
#include "export/gnuplot_run.hpp"

namespace sheet::exporter {

namespace fs = std::filesystem;

PictureNames picture_names(const fs::path& png) {
    // A bare ".png" counts as a stem with no extension, so it is caught here with its own message;
    // the extension test is case-sensitive.
    if (png.filename() == ".png") {
        throw std::invalid_argument("the picture's name '" + png.string() + "' has no name before .png");
    }
    if (png.extension() != ".png" || png.stem().empty()) {
        throw std::invalid_argument("the picture's name '" + png.string() + "' does not end in .png");
    }
    PictureNames names{png, png, png};
    names.script.replace_extension(".gp");
    names.data.replace_extension(".dat");
    return names;
}

void refuse_inputs_as_outputs(const PictureNames& names, std::span<const fs::path> inputs) {
    // Every clash with an input is checked before any place is checked; an empty path from
    // input_named_as_output means no clash.
    for (const fs::path& output : {names.png, names.script, names.data}) {
        const fs::path input = input_named_as_output(output, inputs);
        if (!input.empty()) throw ExportError("the output " + output.string() + " is the input " + input.string());
    }
    for (const fs::path& output : {names.png, names.script, names.data}) {
        try {
            check_output_place(output);
        } catch (const std::runtime_error& error) {
            throw ExportError(error.what());
        }
    }
}

namespace {

void write_complete(const fs::path& file, const std::string& text) {
    try {
        OutputFile output(file);
        output.stream() << text;
        output.commit();
    } catch (const std::runtime_error& error) {
        throw ExportError(error.what());
    }
}

}  // namespace

void make_picture(const PictureNames& names, const PictureText& text, std::string_view search_path) {
    // The script reads the data file, so both are written before rendering.
    write_complete(names.data, text.data);
    write_complete(names.script, text.script);
    render_png(names.script, names.png, search_path);
}

}  // namespace sheet::exporter
