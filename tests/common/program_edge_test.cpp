// The edge every program's main runs its procedure through: how the procedure ended becomes what
// the screen shows last and the exit status.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/errors.hpp"
#include "common/program_main.hpp"

namespace sheet {
namespace {

TEST(ProgramEdge, TheWayAProcedureEndsGivesTheScreenAndTheStatus) {
    struct Case {
        const char* name;
        std::function<void()> end;
        std::string screen;  // after the procedure's own "answer: 7\n"
        int status;
    };
    const Case cases[] = {
        {"normal end", [] {}, "", 0},
        {"fatal error", [] { throw FatalError("<<<  Error Number of Embedding Structure Layers  >>>", 3); },
         "<<<  Error Number of Embedding Structure Layers  >>>\n", 3},
        {"fatal error of two lines", [] { throw FatalError(" <<<  File= x\n<<<  DATA_FILE open error  >>>"); },
         " <<<  File= x\n<<<  DATA_FILE open error  >>>\n", 1},
        {"fatal error without a message", [] { throw FatalError("", 4); }, "", 4},
        {"unexpected failure", [] { throw std::out_of_range("vector index"); },
         "<<<  Internal error: vector index  >>>\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream keyboard("7\n");
        std::ostringstream screen;
        const int status = run_program(keyboard, screen, [&](std::istream& in, std::ostream& out) {
            int answer = 0;
            in >> answer;
            out << "answer: " << answer << '\n';
            c.end();
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(screen.str(), "answer: 7\n" + c.screen);
    }
}

}  // namespace
}  // namespace sheet
