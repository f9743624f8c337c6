// sheetinvert: the conductance of the sheet from the MT data of a survey's EDI files, by the
// inversion over a starting model deck, with every output written into a new folder.
#pragma once
#include <ostream>

#include "sheetinvert/invert_options.hpp"

namespace sheet::inversion {

// Runs the inversion of `options`; progress, warnings and the one-line error on `err`. Returns the
// exit status: 0 done (target reached or not, as the last progress line says), 1 a failure.
int run_sheetinvert(const InvertOptions& options, std::ostream& err);

}  // namespace sheet::inversion
