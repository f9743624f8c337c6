// The guide's table of messages against the code: every message with which a program ends, and
// every framed note it writes to the screen, must stand in the Messages chapter of the guide.
#include <gtest/gtest.h>

#include "message_scan.hpp"
#include "program_run.hpp"

namespace sheet::testing {
namespace {

struct ScanCase {
    const char* name;
    std::string source;
    std::vector<std::string> found;  // MessageLine::shown() of every message, in order
};

std::vector<std::string> shown(const std::vector<MessageLine>& lines) {
    std::vector<std::string> texts;
    for (const MessageLine& l : lines) texts.push_back(l.shown());
    return texts;
}

// The kinds of statement the scan must read, and what it must pass over.
TEST(MessageScan, FindsEveryKindOfMessageAndNothingElse) {
    const std::vector<ScanCase> cases{
        {"FramedText",
         R"s(if (n > 1) throw FatalError("<<<  Wrong  Smlt    value  >>>");)s",
         {"<<<  Wrong  Smlt    value  >>>"}},
        {"GapsForValues",
         R"s(throw FatalError("<<<  Cannot " + what + " record " + std::to_string(r) + " of " + name + "  >>>");)s",
         {"<<<  Cannot … record … of …  >>>"}},
        {"JoinedTexts", R"s(x = "<<<  one " "piece  >>>";)s", {"<<<  one piece  >>>"}},
        {"NoReturnCallWithoutFrame",
         "[[noreturn]] void fail_free(const char* t) { throw FatalError(t); }\n"
         "void f() { fail_free(\" Number of periods should be at least 1\"); }",
         {"Number of periods should be at least 1"}},
        {"MessageNamespace",
         "namespace sheet::tool::message {\ninline constexpr std::string_view kA = \"Unknown Output Option           \";\n}",
         {"Unknown Output Option"}},
        {"EditListQuotes",
         R"s(console.write("(2/,' <<<  Step Number Error  >>>')");)s",
         {"<<<  Step Number Error  >>>"}},
        {"LineEndsSplit",
         R"s(throw FatalError(" <<<  No file name was given  >>>\n" + std::string(ending));)s",
         {"<<<  No file name was given  >>>"}},
        {"NoReturnWithoutFatalError",
         "[[noreturn]] void fail(const char* t) const { throw std::invalid_argument(t); }\nvoid f() { fail(\"unknown\"); }",
         {}},
        {"PlainTextsAreNotMessages", R"s(std::string s = "(2/,A)"; write("title"); int c = '"';)s", {}},
        {"FramesAloneAreNoMessage", R"s(for (std::string_view f : {"<<<", ">>>", "ERROR  :"}) n += f.size();)s", {}},
        {"CommentsAndIncludes",
         "#include \"a <<< b.hpp\"\n// \"<<<  old message  >>>\"\n/* \"<<< x >>>\" */\nint a;",
         {}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(shown(messages_in_source(c.source, "case.cpp", ending_calls(c.source))), c.found) << c.name;
    }
}

// The lines of the guide's Messages chapter.
std::vector<std::string> messages_chapter() {
    const std::vector<std::string> guide =
        text_lines(file_text(std::filesystem::path(SUITE_SOURCE_DIR) / "docs/guide.md"));
    const auto start = std::find(guide.begin(), guide.end(), "## Messages");
    const auto end = std::find_if(start + (start != guide.end()), guide.end(),
                                  [](const std::string& l) { return l.starts_with("## "); });
    return {start, end};
}

TEST(GuideMessages, EveryMessageOfTheCodeIsInTheGuide) {
    const std::vector<std::string> chapter = messages_chapter();
    ASSERT_FALSE(chapter.empty()) << "docs/guide.md has no chapter '## Messages'";
    const std::vector<MessageLine> messages = messages_in_sources(SUITE_SOURCE_DIR);
    // The scan reads the programs: a scan that finds nothing proves nothing.
    ASSERT_GT(messages.size(), 50u);

    std::string missing;
    int count = 0;
    for (const MessageLine& m : messages) {
        if (shown_in(m, chapter)) continue;
        missing += "  " + m.where + ": " + m.shown() + "\n";
        ++count;
    }
    EXPECT_EQ(count, 0) << count << " messages of the programs are not in the Messages chapter of docs/guide.md "
                        << "(add a row with the text, \"…\" marking a value filled in at run time):\n"
                        << missing;
}

}  // namespace
}  // namespace sheet::testing
