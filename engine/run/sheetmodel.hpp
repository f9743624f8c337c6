// The modelling program as a procedure: the banner, the mesh question, the run dialogue and the
// steps of one modelling run. The program's main calls it with the console streams; the batch
// driver calls it with an answer file as the keyboard.
#pragma once
#include <istream>
#include <ostream>

namespace sheet::engine {

// Runs the modelling program with `keyboard` as the source of every answer and `screen` for
// prompts, banners and messages. A fatal error throws sheet::FatalError after the screen has been
// brought to the start of a line; the caller writes its message (an empty message means that
// the screen already shows why the run ended) and ends the program with its status.
void run_sheetmodel(std::istream& keyboard, std::ostream& screen);

}  // namespace sheet::engine
