// The edge of every program: runs its procedure on the console and turns the way it ended into
// the exit status. A fatal end writes its message to the screen and exits with the error's
// status; an unexpected failure inside the program is reported as an internal error.
#pragma once
#include <exception>
#include <iostream>
#include <span>
#include <utility>

#include "common/command_line.hpp"
#include "common/errors.hpp"

namespace sheet {

// The edge on given streams (the tests run a program's procedure through it in-process).
template <class Procedure>
int run_program(std::istream& in, std::ostream& out, Procedure&& procedure) {
    try {
        procedure(in, out);
    } catch (const FatalError& error) {
        if (!error.message().empty()) out << error.message() << '\n';
        out.flush();
        return error.status();
    } catch (const std::exception& error) {
        out << "<<<  Internal error: " << error.what() << "  >>>\n" << std::flush;
        return 2;
    }
    out.flush();
    return 0;
}

template <class Procedure>
int run_program(Procedure&& procedure) {
    return run_program(std::cin, std::cout, std::forward<Procedure>(procedure));
}

// The main of a dialogue program: --help, --version and usage errors first; then the
// dialogue on the console, which takes no arguments.
template <class Procedure>
int run_dialogue_program(int argc, char** argv, const ProgramInfo& info, Procedure&& procedure,
                         std::span<const OptionSpec> options = {}) {
    FrontResult front = program_front(argc, argv, info, options);
    if (!front.line) return front.status;
    if (!front.line->operands.empty()) {
        return usage_failure(info, "unexpected argument '" + front.line->operands.front() +
                                       "' (the program asks its questions on the console; see '" +
                                       std::string(info.name) + " --help')");
    }
    return run_program([&](std::istream& in, std::ostream& out) { procedure(*front.line, in, out); });
}

}  // namespace sheet
