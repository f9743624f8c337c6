/*
 * Binds a program's dialogue to a keyboard stream and a screen stream: writes go through a parsed
 * edit list and are flushed at once, and reads go through the TextInput on the keyboard.
 * run_on_console stacks a ProgressClearingBuffer and a LineTrackingStream over the screen's
 * buffer, runs the dialogue on them and flushes at the end.
 */
#include "common/console.hpp"

#include "common/errors.hpp"
#include "common/line_tracking_stream.hpp"

namespace sheet {

void Console::write(std::string_view list, const fmt::Items& items) { write(fmt::EditList(list), items); }

void Console::write(const fmt::EditList& list, const fmt::Items& items) {
    out_ << list.write(items);
    out_.flush();
}

std::string Console::read_line() { return input_.require_line(); }

std::vector<long long> Console::read_integers(int count) {
    // A count of zero or less gives an empty vector instead of a huge size from the cast.
    std::vector<long long> values(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    read_free(input_, std::span<long long>(values));
    return values;
}

std::vector<double> Console::read_reals(int count) {
    std::vector<double> values(static_cast<std::size_t>(count > 0 ? count : 0), 0.0);
    read_free(input_, std::span<double>(values));
    return values;
}

void run_on_console(std::istream& keyboard, std::ostream& screen, const std::function<void(Console&)>& dialogue) {
    ProgressLine silent;
    run_on_console(keyboard, screen, silent, dialogue);
}

void run_on_console(std::istream& keyboard, std::ostream& screen, ProgressLine& progress,
                    const std::function<void(Console&)>& dialogue) {
    ProgressClearingBuffer clearing(screen.rdbuf(), progress);
    std::ostream cleared(&clearing);
    LineTrackingStream tracked(cleared);
    Console console(keyboard, tracked, progress);
    try {
        dialogue(console);
    } catch (const FatalError&) {
        // Ends a half-written line, such as a '$' prompt, before rethrowing the same exception.
        if (!tracked.at_line_start()) tracked << '\n';
        tracked.flush();
        throw;
    }
    tracked.flush();
}

}  // namespace sheet
