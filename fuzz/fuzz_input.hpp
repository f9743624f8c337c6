// What every harness shares: the fuzzer's bytes as a text stream, and the one place that says
// which exceptions are a program's orderly refusal of bad input. Any other exception escapes
// to libFuzzer, which reports it as a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/edit_list.hpp"
#include "common/errors.hpp"
#include "common/work_reader.hpp"

namespace sheet::fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at its first line end: an edit list or a few set-up bytes before the text
// under test. No line end leaves the whole input as the head.
struct HeadAndBody {
    std::string_view head;
    std::string_view body;
};
inline HeadAndBody split_first_line(std::string_view input) {
    const std::size_t end = input.find('\n');
    if (end == std::string_view::npos) return {input, {}};
    return {input.substr(0, end), input.substr(end + 1)};
}

// Runs `step`; a FatalError (the message that ends a program), a FormatReadError (a field that
// holds no number), a WorkFileError (the work-file reader's report) and an invalid_argument (an
// edit list that does not parse) are the expected answers to bad input.
template <class Step>
void refuse_quietly(Step&& step) {
    try {
        step();
    } catch (const FatalError&) {
    } catch (const fmt::FormatReadError&) {
    } catch (const WorkFileError&) {
    } catch (const std::invalid_argument&) {}
}

}  // namespace sheet::fuzz
