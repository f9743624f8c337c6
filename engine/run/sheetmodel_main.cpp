// sheetmodel: the thin-sheet modelling program on the console.
#include <unistd.h>

#include <iostream>

#include "common/program_main.hpp"
#include "engine/run/sheetmodel.hpp"

int main(int argc, char** argv) {
    const sheet::ProgramInfo info{
        "sheetmodel", "sheetmodel [--help | --version] < answers",
        "The modelling engine: a thin conducting sheet over a layered earth, excited by a plane wave or by\n"
        "electric or magnetic dipoles. It asks its questions on the console (answers can be piped from a\n"
        "file), reads the model deck, and writes the work file, the kernel file and the report."};
    return sheet::run_dialogue_program(
        argc, argv, info, [](const sheet::CommandLine&, std::istream& in, std::ostream& out) {
            // The progress of long steps goes to the standard error, and only when that is a
            // terminal: the screen (the standard output) is the run's record, which users pipe to
            // files and compare, so it stays the same whether or not anyone watches; and a
            // terminal on the standard error shows the progress even when the screen goes to a file.
            if (::isatty(STDERR_FILENO) != 0)
                sheet::engine::run_sheetmodel_showing_progress(in, out, std::cerr);
            else
                sheet::engine::run_sheetmodel(in, out);
        });
}
