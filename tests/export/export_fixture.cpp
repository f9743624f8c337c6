/*
 * Implements the export test helpers: whole-file reading and writing in binary mode, running a
 * built program in a folder with its standard streams passed through files, and a reader for VTK
 * ImageData text. The reader checks the file's outline with gtest expectations, which record a
 * failure but let parsing go on. It then gathers the extent, origin, spacing, the XML comments and
 * every ASCII data array by name.
 */
#include "export_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "../common/spawned_program.hpp"

namespace sheet::exporter::testing {

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps the bytes unchanged; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is flushed and closed by the end of this statement,
// before any caller reads it.
void write_file(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

ProgramRun run_in(const fs::path& folder, const std::string& program, const std::vector<std::string>& args,
                  const std::string& input) {
    // Three hidden files in `folder` carry the standard streams; they are deleted once read, so
    // that listings of the folder do not see them.
    const fs::path in = folder / ".stdin", out = folder / ".stdout", err = folder / ".stderr";
    write_file(in, input);
    ProgramRun run;
    run.status =
        sheet::testing::run_spawned(folder, std::string(SUITE_BINARY_DIR) + "/" + program, args, {in, out, err});
    run.out = read_file(out);
    run.err = read_file(err);
    for (const fs::path& f : {in, out, err}) fs::remove(f);
    return run;
}

namespace {

std::string attribute(const std::string& tag, const std::string& name) {
    // `name` enters the pattern unescaped, so it must hold no regex characters; a missing
    // attribute yields an empty string.
    const std::regex pattern(name + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(tag, m, pattern) ? m[1].str() : std::string();
}

}  // namespace

VtiFile read_vti(const std::string& text) {
    VtiFile vti;
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\"?>"));
    EXPECT_NE(text.find("<VTKFile type=\"ImageData\""), std::string::npos);
    EXPECT_TRUE(text.ends_with("</VTKFile>\n"));
    // The text of every comment is joined into one string; at + 4 skips "<!--". Example: for "<!--
    // a -->" the text " a " is added.
    for (std::size_t at = text.find("<!--"); at != std::string::npos; at = text.find("<!--", at + 4)) {
        vti.comment += text.substr(at + 4, text.find("-->", at) - at - 4);
    }
    const std::size_t image = text.find("<ImageData");
    // The ImageData tag runs from "<ImageData" up to its '>'. A file without that tag makes substr
    // throw std::out_of_range.
    const std::string image_tag = text.substr(image, text.find('>', image) - image);
    vti.whole_extent = attribute(image_tag, "WholeExtent");
    vti.origin = attribute(image_tag, "Origin");
    vti.spacing = attribute(image_tag, "Spacing");
    for (std::size_t at = text.find("<DataArray"); at != std::string::npos; at = text.find("<DataArray", at + 1)) {
        const std::size_t body = text.find('>', at) + 1;
        const std::string tag = text.substr(at, body - at);
        VtiArray a;
        // The attribute spelled Type is preferred, then type.
        a.type = attribute(tag, "Type").empty() ? attribute(tag, "type") : attribute(tag, "Type");
        // std::stoi throws when NumberOfComponents is absent, since the attribute then reads as an
        // empty string.
        a.components = std::stoi(attribute(tag, "NumberOfComponents"));
        EXPECT_EQ(attribute(tag, "format"), "ascii");
        std::istringstream values(text.substr(body, text.find("</DataArray>", body) - body));
        for (double v = 0.0; values >> v;) a.values.push_back(v);
        // A stream reaches end of file only when every token parsed as a number, so a stray word
        // stops the loop early and fails this check.
        EXPECT_TRUE(values.eof()) << "a value that is no number in " << attribute(tag, "Name");
        // Arrays are keyed by Name; a later array with the same name replaces an earlier one.
        vti.arrays[attribute(tag, "Name")] = std::move(a);
    }
    return vti;
}

}  // namespace sheet::exporter::testing
