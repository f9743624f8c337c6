// The console of a program: a keyboard (any input stream, so answers can be piped in or come
// from an answer file) and a screen (any output stream).
#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "common/edit_list.hpp"

namespace sheet {

class Console {
public:
    Console(std::istream& keyboard, std::ostream& screen) : in_(keyboard), out_(screen) {}

    std::istream& keyboard() { return in_; }
    std::ostream& screen() { return out_; }

    // Writes one edit-list record group to the screen.
    void write(std::string_view list, const fmt::Items& items = {});

    // One whole answer line (edit list (A)), without its line end. End of input where an answer
    // is expected throws FatalError with a clear message: a program never goes on with garbage.
    std::string readLine();

    // A free-form (list-directed) read of `count` values from as many lines as needed; the rest
    // of the last line read is discarded, as a Fortran READ(*,*) does. Values separated by
    // blanks, commas or line ends; r*value repeats. A value that is not a number throws
    // FatalError.
    std::vector<long long> readIntegers(int count);
    std::vector<double> readReals(int count);

private:
    std::istream& in_;
    std::ostream& out_;
};

}  // namespace sheet
