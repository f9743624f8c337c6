// fieldmap: character maps, profiles and plotting data of one work file.
#include "common/program_main.hpp"
#include "fieldmap/fieldmap.hpp"

int main(int argc, char** argv) {
    const sheet::ProgramInfo info{
        "fieldmap", "fieldmap [--help | --version] < answers",
        "Maps, profiles and plotting data of one finished work file of sheetmodel: the conductance and the\n"
        "electric and magnetic fields as character maps in a report, or as columns of numbers for plotting.\n"
        "It asks its questions on the console (answers can be piped from a file)."};
    // The lambda ignores the parsed command line and passes its two streams to run_fieldmap. As
    // the usage line shows, every answer can come from redirected standard input.
    return sheet::run_dialogue_program(
        argc, argv, info,
        [](const sheet::CommandLine&, std::istream& in, std::ostream& out) { sheet::run_fieldmap(in, out); });
}
