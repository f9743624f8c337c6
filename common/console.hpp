// The console of a program: a keyboard (any input stream, so answers can be piped in or come
// from an answer file) and a screen (any output stream).
#pragma once
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "common/edit_list.hpp"
#include "common/free_input.hpp"
#include "common/progress_line.hpp"
#include "common/text_input.hpp"

namespace sheet {

class Console {
public:
    Console(std::istream& keyboard, std::ostream& screen) : in_(keyboard), out_(screen), input_(keyboard) {}
    // A console whose long steps show their progress on `progress`.
    Console(std::istream& keyboard, std::ostream& screen, ProgressLine& progress)
        : in_(keyboard), out_(screen), input_(keyboard), progress_(&progress) {}

    std::istream& keyboard() { return in_; }
    std::ostream& screen() { return out_; }
    // The line on which long steps show how far they have come (one that shows nothing unless
    // the console was given one).
    ProgressLine& progress() { return *progress_; }
    // The keyboard as a line source (for group input or free-form reads of other kinds).
    TextInput& input() { return input_; }

    // Writes one edit-list record group to the screen and flushes it, so that a prompt ending
    // in '$' shows before the answer is read.
    void write(std::string_view list, const fmt::Items& items = {});
    void write(const fmt::EditList& list, const fmt::Items& items = {});

    // One whole answer line (edit list (A)), without its line end. End of input where an answer
    // is expected throws FatalError "<<<  Unexpected end of input  >>>": a program never goes
    // on with garbage.
    std::string read_line();

    // A free-form (list-directed) read into the variables, as READ(*,*) EPS0, IT_MAX does:
    // read(eps0, it_max) takes a real and an integer. Values separated by blanks, commas or line
    // ends; r*value repeats; the rest of the last line read is discarded. A value left out (a
    // slash ending the answer early, ",," or r*) keeps the variable's value. A value that is
    // not a number of its type, or the end of input, throws FatalError.
    template <class... T>
    void read(T&... values) {
        read_free(input_, values...);
    }

    // `count` values of one type; values left out are 0.
    std::vector<long long> read_integers(int count);
    std::vector<double> read_reals(int count);

private:
    std::istream& in_;
    std::ostream& out_;
    TextInput input_;
    ProgressLine silent_;
    ProgressLine* progress_ = &silent_;
};

// Runs a program's dialogue on a console over `keyboard` and `screen`. A FatalError that ends it
// passes on after the screen is flushed with its cursor at the start of a line, so that the
// program's message stands on a line of its own, also right after a prompt.
void run_on_console(std::istream& keyboard, std::ostream& screen, const std::function<void(Console&)>& dialogue);
// The same with the console's progress on `progress`, erased before any text reaches the screen.
void run_on_console(std::istream& keyboard, std::ostream& screen, ProgressLine& progress,
                    const std::function<void(Console&)>& dialogue);

}  // namespace sheet
