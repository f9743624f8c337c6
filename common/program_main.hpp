// The edge of every program: runs its procedure on the console and turns the way it ended into
// the exit status. A fatal end writes its message to the screen and exits with the error's
// status; an unexpected failure inside the program is reported as an internal error.
#pragma once
#include <exception>
#include <iostream>

#include "common/errors.hpp"

namespace sheet {

template <class Procedure>
int run_program(Procedure&& procedure) {
    try {
        procedure(std::cin, std::cout);
    } catch (const FatalError& error) {
        if (!error.message().empty()) std::cout << error.message() << '\n';
        std::cout.flush();
        return error.status();
    } catch (const std::exception& error) {
        std::cout << "<<<  Internal error: " << error.what() << "  >>>\n" << std::flush;
        return 2;
    }
    std::cout.flush();
    return 0;
}

}  // namespace sheet
