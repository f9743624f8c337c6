// sheetinvert: the sheet's conductance map from the impedances and tippers of EDI files.
#include <iostream>

#include "common/program_main.hpp"
#include "sheetinvert/sheetinvert.hpp"

// Parsing and checking come before any work. Usage errors, stray operands and bad option values
// all go through usage_failure, and only a fully checked InvertOptions reaches run_sheetinvert.
int main(int argc, char** argv) {
    const sheet::ProgramInfo info{
        "sheetinvert",
        "sheetinvert --model DECK [--grid NX,NY] --edi DIR --out DIR [--periods all|T1,T2,...]\n"
        "                  [--region I1,J1,I2,J2 | --region-mask FILE] [--floor-z F] [--floor-t F]\n"
        "                  [--target-rms R] [--bounds SMIN,SMAX] [--origin LAT,LON[,AZ]] [--threads N]",
        "The conductance map of the sheet over the deck's layered earth that fits the impedances and\n"
        "tippers of the EDI files (one station per file): log S of the region's cells, smooth, found by\n"
        "L-BFGS with adjoint gradients while the trade-off is cooled to the target RMS. Writes the model\n"
        "deck, iterations.csv, the predicted responses as EDI files and pictures into a new folder;\n"
        "one progress line per iteration on standard error."};
    const std::vector<sheet::OptionSpec> specs = sheet::inversion::invert_option_specs();
    sheet::inversion::InvertOptions options;
    try {
        const sheet::FrontResult front = sheet::program_front(argc, argv, info, specs);
        // When program_front returns no command line, it has already settled the run itself, and
        // its status is returned unchanged.
        if (!front.line) return front.status;
        // Positional operands are not accepted, and the first one is named in the message.
        if (!front.line->operands.empty())
            return sheet::usage_failure(
                info, "unexpected argument '" + front.line->operands.front() + "' (see 'sheetinvert --help')");
        options = sheet::inversion::invert_options(*front.line);
    } catch (const sheet::UsageError& error) {
        return sheet::usage_failure(info, error.what());
    }
    return sheet::inversion::run_sheetinvert(options, std::cerr);
}
