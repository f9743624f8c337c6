// Finds the messages with which the programs end (and the framed notes they write to the
// screen) in the suite's sources, so that the guide's table of messages can be checked against
// the code itself.
//
// A message is taken from every statement of a program source that
//   - holds a text with the frame "<<<" or ">>>" and a word in it, or
//   - throws FatalError, or calls a [[noreturn]] function of the same file that throws it, with a
//     text, or
//   - declares a text constant inside a namespace named `message`.
// The texts of one statement make one message; the values put in between at run time (a file
// name, a count) become gaps. An edit list ('(2/,A)' and the like) contributes its quoted texts.
// Comments and #include lines are not read.
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sheet::testing {

struct MessageLine {
    std::vector<std::string> pieces;  // the fixed texts in order; a gap lies between two pieces
    std::string where;                // "file:line"

    // The line as the guide would show it, with "…" for every gap.
    std::string shown() const;
};

// The calls that end a program: FatalError and every function that `source` defines
// [[noreturn]] with a body that throws FatalError.
std::set<std::string> ending_calls(std::string_view source);

// The message lines of one source text; `ending` names the calls whose texts are messages.
std::vector<MessageLine> messages_in_source(std::string_view source, const std::string& file,
                                            const std::set<std::string>& ending);

// The message lines of every program source below `root` (tests, benchmarks, fuzz harnesses,
// documents, examples and scripts are not program sources).
std::vector<MessageLine> messages_in_sources(const std::filesystem::path& root);

// True when one of `lines` holds the pieces of `message` in their order.
bool shown_in(const MessageLine& message, const std::vector<std::string>& lines);

}  // namespace sheet::testing
