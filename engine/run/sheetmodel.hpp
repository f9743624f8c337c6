// The modelling program as a procedure: the banner, the mesh question, the run dialogue and the
// steps of one modelling run. The program's main calls it with the console streams; the batch
// driver calls it with an answer file as the keyboard.
#pragma once
#include <chrono>
#include <istream>
#include <ostream>

namespace sheet::engine {

// Runs the modelling program with `keyboard` as the source of every answer and `screen` for
// prompts, banners and messages. A fatal error throws sheet::FatalError after the screen has been
// brought to the start of a line; the caller writes its message (an empty message means that
// the screen already shows why the run ended) and ends the program with its status.
void run_sheetmodel(std::istream& keyboard, std::ostream& screen);
// The same, with the kernel step and the iteration showing how far they have come on one line of
// `progress` once they have run for `delay`, rewritten in place and erased before the screen gets
// more text.
void run_sheetmodel_showing_progress(std::istream& keyboard, std::ostream& screen, std::ostream& progress,
                                     std::chrono::milliseconds delay = std::chrono::seconds(2));

}  // namespace sheet::engine
